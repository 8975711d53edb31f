/*
 * Brings the visuals of a holder in line with its status effects, one slot per status effect type.
 * `VisibleStatusEffects` remembers for a slot the status effect's id and the visual's entity,
 * which is how a later run tells a kept effect from a replaced one. The effect is not built here:
 * a bare entity is spawned under the holder and an event asks for the effect to be put inside it.
 */
#include "src/systems/effects/visible_status_effects_system.hpp"

#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"

namespace vosk_client {

namespace {

// The effect file that shows a status effect; none when the status effect is unknown or has none.
std::optional<vosk_data::EffectFileId> visual_of(const GameData* game_data, vosk_data::StatusEffectId id) {
    const vosk_data::StatusEffectDatabase* table =
        game_data != nullptr ? game_data->status_effect_database.get() : nullptr;
    const vosk_data::StatusEffectData* data = table != nullptr ? table->get_status_effect(id) : nullptr;
    if (data == nullptr || !data->effect_id) {
        return std::nullopt;
    }
    // The number is carried over unchanged; just the id type differs between the two tables.
    return vosk_data::EffectFileId((*data->effect_id).get());
}

} // namespace

void visible_status_effects_system(engine::Commands commands, StatusEffectHolderQuery holders,
                                   engine::EventOut<SpawnEffectEvent> effects, engine::MaybeRead<GameData> game_data) {
    const GameData* data = game_data ? &*game_data : nullptr;
    holders.for_each([&](engine::Entity holder, const vosk_game_common::StatusEffects& status_effects,
                         engine::Tracked<VisibleStatusEffects> visible) {
        for (std::size_t type = 0; type < vosk_data::status_effect_type_count; ++type) {
            const auto& active = status_effects.active[type];
            auto& shown = visible->effects[type];
            // Comparing ids keeps a running visual from restarting when another slot changed. If 5
            // is shown and 5 is active, nothing happens; if 7 is active, the visual of 5 is
            // removed and a new one made below.
            if (shown && active && shown->first == active->id) {
                continue;
            }
            if (shown) {
                // Recursive, so that the effect built inside the visual goes with it.
                commands.entity(shown->second).despawn_recursive();
                shown.reset();
            }
            if (!active) {
                continue;
            }
            const auto file = visual_of(data, active->id);
            // The slot stays empty, so the lookup is repeated the next time the holder's status
            // effects change.
            if (!file) {
                continue;
            }
            const engine::Entity visual =
                commands
                    .spawn(VisibleStatusEffect{static_cast<vosk_data::StatusEffectType>(type)}, engine::Transform(),
                           engine::GlobalTransform(), engine::Visibility::Inherited, engine::ComputedVisibility{})
                    .id();
            // The final `true` asks for manual despawn: the visual's life ends with the despawn
            // above, not with the effect.
            effects.send(SpawnEffectEvent{SpawnEffectEvent::InEntity{visual, SpawnEffectData{*file}, true}});
            commands.entity(holder).add_child(visual);
            shown.emplace(active->id, visual);
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::visible_status_effects_system)
