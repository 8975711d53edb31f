/*
 * Ages the damage entries that no hit has claimed and applies those that should wait no longer,
 * lowering health and handling death as a hit would, but without a number or an effect. Entries
 * not yet due stay in the list for a later hit.
 */
#include "src/systems/combat/pending_damage_system.hpp"

#include "src/systems/combat/defender_death.hpp"

namespace vosk_client {

// Capping the amount before the signed cast keeps huge values from turning negative, and 64 bits
// leave room for the difference. Health of 50 less 80 gives 0, never a negative value.
std::int32_t hp_after_damage(std::int32_t hp, std::uint64_t amount) noexcept {
    const std::int64_t left =
        static_cast<std::int64_t>(hp) - static_cast<std::int64_t>(std::min<std::uint64_t>(amount, UINT32_MAX));
    return left < 0 ? 0 : static_cast<std::int32_t>(left);
}

void pending_damage_system(engine::Commands commands, engine::Read<engine::Time> time,
                           engine::Write<ClientEntityList> entity_list, DamageTargetQuery targets,
                           engine::Query<engine::Data<engine::Entity>> living,
                           engine::Query<engine::Data<engine::Entity>, engine::With<Dead>> dead) {
    const float dt = time->delta();
    targets.for_each([&](engine::Entity defender, engine::Tracked<vosk_game_common::HealthPoints> hp,
                         const ClientEntity& client_entity, engine::Tracked<PendingDamageList> list) {
        if (list.get().entries.empty()) {
            return;
        }
        auto& entries = list->entries;
        for (auto it = entries.begin(); it != entries.end();) {
            it->age += dt;
            // An entry is due when it is too old, immediate or without an attacker, or when its
            // attacker is dead. An attacker that no longer exists does not count as dead, so its
            // entry waits for the age limit.
            const bool release = it->age > pending_damage_max_age || it->is_immediate || !it->attacker ||
                                 (living.contains(*it->attacker) && dead.contains(*it->attacker));
            if (!release) {
                ++it;
                continue;
            }
            hp->hp = hp_after_damage(hp.get().hp, it->damage.amount);
            if (it->is_killed) {
                // A dead character stays in the world until the server removes it, which it does by
                // its id: its record stays, as after a killing hit. Creatures go by themselves.
                apply_defender_death(commands, *entity_list, defender, client_entity,
                                     client_entity.entity_type != ClientEntityType::Character);
            }
            // `erase` returns the following entry, so the loop must not advance as well. Entries
            // behind a deadly one are still processed in the same pass.
            it = entries.erase(it);
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::pending_damage_system)
