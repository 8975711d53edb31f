/*
 * Turns each `HitEvent` into its visible result. A hit that applies damage first claims matching
 * entries from the defender's `PendingDamageList`, and their sum then drives the health, the
 * number and a possible death. The effects are requested last, because the critical one depends on
 * what was released. Hits on entities that `HitDefenderQuery` does not match are skipped entirely.
 */
#include "src/systems/combat/hit_event_system.hpp"

#include "src/systems/combat/defender_death.hpp"
#include "src/systems/combat/pending_damage_system.hpp"
#include "src/systems/effects/effect_requests.hpp"
#include "src/systems/effects/effect_row_files.hpp"

namespace vosk_client {

namespace {

// Sends up to three effects: the critical and normal ones from the hit's effect row, and the one
// from its skill. A critical hit sends the normal effect as well as the critical one. Missing ids,
// databases or rows just leave out their part.
void request_hit_effects(const HitEvent& hit, const ReleasedDamage& released, const GameData& data,
                         engine::EventOut<SpawnEffectEvent>& effects) {
    const vosk_data::EffectData* row =
        hit.effect_id && data.effect_database ? data.effect_database->get_effect(*hit.effect_id) : nullptr;
    if (row != nullptr) {
        if (const auto critical = critical_hit_effect_file(*row); critical && released.is_critical) {
            effects.send(effect_at(hit.defender, effect_file(*critical)));
        }
        if (const auto normal = normal_hit_effect_file(*row)) {
            effects.send(effect_at(hit.defender, effect_file(*normal)));
        }
    }
    const vosk_data::SkillData* skill =
        hit.skill_id && data.skill_database ? data.skill_database->get_skill(*hit.skill_id) : nullptr;
    if (skill != nullptr && skill->hit_effect_id) {
        effects.send(effect_on(hit.defender, effect_file(vosk_data::EffectFileId((*skill->hit_effect_id).get())),
                               skill->hit_effect_dummy_bone_id));
    }
}

} // namespace

ReleasedDamage release_pending_damage(PendingDamageList& list, const HitEvent& hit) {
    ReleasedDamage released;
    auto& entries = list.entries;
    for (auto it = entries.begin(); it != entries.end();) {
        const std::optional<vosk_data::SkillId> skill =
            it->from_skill ? std::optional(it->from_skill->first) : std::nullopt;
        // An entry without an attacker is never claimed here and is left to
        // `pending_damage_system`. For a hit by A with skill 5, an entry of A with skill 5 is
        // taken, while one of A without a skill or one of B stays.
        if (!it->attacker || *it->attacker != hit.attacker || skill != hit.skill_id) {
            ++it;
            continue;
        }
        released.any = true;
        // Several matching entries merge into one result: 30 and 12 give a single 42, critical or
        // deadly if either one was.
        released.amount += it->damage.amount;
        released.is_critical = released.is_critical || it->damage.is_critical;
        released.is_killed = released.is_killed || it->is_killed;
        it = entries.erase(it);
    }
    return released;
}

void hit_event_system(engine::Commands commands, engine::EventIn<HitEvent> hits,
                      engine::EventOut<SpawnEffectEvent> effects, engine::MaybeRead<GameData> game_data,
                      engine::MaybeRead<DamageDigitsSpawner> digits, engine::Write<ClientEntityList> entity_list,
                      HitDefenderQuery defenders) {
    for (const HitEvent& hit : hits.read()) {
        auto defender = defenders.get(hit.defender);
        if (!defender) {
            continue;
        }
        auto& [hp, model_height, client_entity, pending, transform] = *defender;
        ReleasedDamage released;
        if (hit.apply_damage) {
            released = release_pending_damage(*pending, hit);
            // With nothing released the amount is 0, which leaves positive health as it is and
            // shows a miss. Entries are erased once claimed, so a second identical hit in the same
            // frame ends up here too, unless it sets `ignore_miss`.
            if (released.any || !hit.ignore_miss) {
                hp->hp = hp_after_damage(hp.get().hp, released.amount);
                if (digits) {
                    const float height = model_height != nullptr ? model_height->height : default_model_height;
                    // The sum is 64 bits wide and the number takes 32, so it is capped; a plain
                    // cast would wrap to a small figure.
                    const auto amount =
                        static_cast<std::uint32_t>(std::min<std::uint64_t>(released.amount, UINT32_MAX));
                    digits->spawn(commands, transform, height, amount, entity_list->local_player == hit.defender);
                }
                if (released.is_killed) {
                    apply_defender_death(commands, *entity_list, hit.defender, client_entity,
                                         client_entity.entity_type != ClientEntityType::Character);
                }
            }
        }
        // Reached even when no damage was applied or a miss was ignored; `released` then keeps its
        // defaults, so no critical effect is sent.
        if (game_data) {
            request_hit_effects(hit, released, *game_data, effects);
        }
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::hit_event_system)
