/*
 * Takes the frame time off the global, consumable, skill and skill-group cooldowns of each entity
 * that has `Cooldowns`, passing every slot through `count_down`.
 */
#include "src/systems/combat/cooldown_system.hpp"

namespace vosk_client {

void count_down(CooldownSlot& slot, std::chrono::nanoseconds dt) noexcept {
    if (!slot) {
        return;
    }
    // Equality ends the cooldown, so a running slot never holds zero: with a 16 ms frame, 20 ms
    // becomes 4 ms, while 16 ms or less empties the slot.
    if (slot->first > dt) {
        slot->first -= dt;
    } else {
        slot.reset();
    }
}

void cooldown_system(engine::Read<engine::Time> time, engine::Query<engine::Data<Cooldowns&>> cooldowns) {
    const auto dt =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(time->delta_f64()));
    cooldowns.for_each([&](engine::Tracked<Cooldowns> tracked) {
        Cooldowns& c = *tracked;
        count_down(c.global_cooldown, dt);
        for (CooldownSlot& slot : c.consumable_cooldowns) {
            count_down(slot, dt);
        }
        for (auto& entry : c.skill_cooldowns) {
            count_down(entry.second, dt);
        }
        for (auto& entry : c.skill_group_cooldowns) {
            count_down(entry.second, dt);
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::cooldown_system)
