#include "src/systems/time_of_day/directional_light_system.hpp"

namespace vosk_client {

void directional_light_system(
    engine::Query<engine::Data<const engine::GlobalTransform&>, engine::With<PlayerCharacter>> player,
    engine::Query<engine::Data<engine::ShadowCascade&>, engine::With<engine::DirectionalLight>> lights) {
    auto player_transform = player.single();
    if (!player_transform) {
        return;
    }
    auto cascade = lights.single();
    if (!cascade) {
        return;
    }
    // The renderer builds the light's view from the cascade's centre and looks along the light, so
    // a box centred on the player is the player's light-space position with ±40 around it.
    **cascade =
        engine::ShadowCascade{player_transform->get().translation(), sun_shadow_half_size, sun_shadow_depth_range};
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::directional_light_system)
