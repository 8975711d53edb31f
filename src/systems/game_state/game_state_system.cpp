#include "src/systems/game_state/game_state_system.hpp"

#include <unordered_set>

#include "src/animation/animation_state.hpp"
#include "src/components/free_camera.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

spdlog::logger& log() {
    return vosk_core::logger("vosk_offline_client::game_state");
}

} // namespace

void game_state_enter_system(engine::Commands commands,
                             engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>> cameras,
                             engine::Query<engine::Data<engine::Entity>, engine::With<PlayerCharacter>> player) {
    const auto followed = player.single();
    if (!followed) {
        log().warn("Entering the game view without exactly one player character; the camera stays as it is");
        return;
    }
    for (const engine::Entity camera : cameras) {
        commands.entity(camera).remove<FreeCamera, CameraAnimation>().insert(
            OrbitCamera(*followed, engine::Vec3(0.0f, 1.7f, 0.0f), 15.0f));
    }
}

void game_state_exit_system(
    engine::Commands commands, engine::Write<ClientEntityList> entity_list,
    engine::Query<engine::Data<engine::Entity>> live,
    engine::Query<engine::Data<engine::Entity>, engine::Or<engine::With<ClientEntity>, engine::With<PlayerCharacter>,
                                                           engine::With<Dead>, engine::With<MoveDestinationMarker>>>
        game_entities) {
    std::unordered_set<engine::Entity> despawned;
    for (const std::optional<engine::Entity>& slot : entity_list.get().entities) {
        // Entities the server removed are already gone.
        if (slot && live.get(*slot) && despawned.insert(*slot).second) {
            commands.entity(*slot).despawn_recursive();
        }
    }
    // The table does not name every entity of the game: a new session's start and a second zone
    // join empty it and leave the entities in the world, and a second spawn under one id leaves
    // the first unrecorded, and one killed in the game is dropped from the table (and loses its
    // ClientEntity) while its death motion plays; the marker of the last click to walk stays until
    // the next click. They are the game's all the same and go with it.
    for (const engine::Entity entity : game_entities) {
        if (despawned.insert(entity).second) {
            commands.entity(entity).despawn_recursive();
        }
    }
    *entity_list = ClientEntityList{};
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::game_state_enter_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::game_state_exit_system)
