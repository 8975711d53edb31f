/*
 * Works through the destination events in order and keeps the entity of the current marker in
 * persistent state, so that a later event, even in another frame, can remove it. Each event first
 * clears the old marker, and a `Show` then puts up a new one if its effect file can be found.
 */
#include "src/systems/combat/move_destination_effect_system.hpp"

#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/effect.hpp"
#include "src/effect_loader/effect_loader.hpp"

namespace vosk_client {

namespace {

// Returns null when the game data or its effect database is absent, or when the lookup itself
// gives null.
const vosk_file_readers::VfsPathBuf* marker_file(const MoveDestinationEffectResources& r) {
    if (!r.game_data || !r.game_data->effect_database) {
        return nullptr;
    }
    return r.game_data->effect_database->get_effect_file(vosk_data::EffectFileId(move_destination_effect_file));
}

engine::Entity show_marker(engine::Commands& commands, MoveDestinationEffectResources& r, engine::Vec3 position,
                           const vosk_file_readers::VfsPathBuf& file) {
    const engine::Entity marker =
        commands
            .spawn(MoveDestinationMarker{}, engine::Transform::from_translation(position), engine::GlobalTransform(),
                   engine::Visibility::Inherited, engine::ComputedVisibility{})
            .id();
    // Without a file system the marker entity stays bare, but it is still returned and remembered,
    // so the next event removes it like any other.
    if (r.vfs && r.vfs->vfs) {
        (void)spawn_effect(*r.vfs->vfs, commands, *r.asset_server, *r.particle_materials, *r.effect_mesh_materials,
                           r.random.write_silently().engine, file.text(), true, marker);
    }
    return marker;
}

} // namespace

void move_destination_effect_system(engine::Commands commands, engine::EventIn<MoveDestinationEffectEvent> events,
                                    engine::Persistent<MoveDestinationEffectSystemState> state,
                                    MoveDestinationEffectResources resources,
                                    engine::Query<engine::Data<engine::Entity>> entities) {
    // A marker spawned by this run does not exist yet, but will: it is removed all the same.
    bool spawned_now = false;
    for (const MoveDestinationEffectEvent& event : events.read()) {
        // `exchange` empties the state before anything else, so a `Hide`, or a `Show` without a
        // file, leaves no stale entity behind.
        if (const auto shown = std::exchange(state->effect_entity, std::nullopt)) {
            // A marker from an earlier run may have been despawned elsewhere, so it is looked up
            // before the command is issued.
            if (spawned_now || entities.contains(*shown)) {
                commands.entity(*shown).despawn_recursive();
            }
        }
        // The flag describes only the marker just taken out of the state. Left set, it would let a
        // later entity skip the lookup.
        spawned_now = false;
        const auto* show = std::get_if<MoveDestinationEffectEvent::Show>(&event.value);
        if (show == nullptr) {
            continue;
        }
        if (const vosk_file_readers::VfsPathBuf* file = marker_file(resources)) {
            state->effect_entity = show_marker(commands, resources, show->position, *file);
            spawned_now = true;
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::move_destination_effect_system)
