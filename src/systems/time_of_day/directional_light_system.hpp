#pragma once

// The sun's shadow follows the player: every frame the one directional light's shadow cascade is
// centred on the player character, 80 units across and 200 deep along the light. With no player,
// several players or several directional lights the cascade stays where it is.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/components/client_entity.hpp"

namespace vosk_client {

inline constexpr float sun_shadow_half_size = 40.0f;
inline constexpr float sun_shadow_depth_range = 200.0f;

void directional_light_system(
    engine::Query<engine::Data<const engine::GlobalTransform&>, engine::With<PlayerCharacter>> player,
    engine::Query<engine::Data<engine::ShadowCascade&>, engine::With<engine::DirectionalLight>> lights);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::directional_light_system)
