/*
 * Accumulates frame time per entity and, each time a period is used up, adds the amounts from the
 * `AbilityValueCalculator` to health and mana, capped at the maximum. The timer is advanced and
 * reduced before the checks for death and for the calculator, so it keeps running for entities
 * that gain nothing.
 */
#include "src/systems/combat/passive_recovery_system.hpp"

#include <algorithm>
#include <chrono>

#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

constexpr std::chrono::seconds recovery_period{4};

bool seated(const Command& command) noexcept {
    const auto* sit = std::get_if<CommandSit>(&command.value);
    return sit != nullptr && *sit == CommandSit::Sit;
}

// The saturating sum cannot overflow before the cap applies: 95 plus 10 with a maximum of 100
// gives 100. Points already above the maximum are brought down to it.
std::int32_t recovered(std::int32_t points, std::int32_t amount, std::int32_t max_points) noexcept {
    return std::min(max_points, vosk_core::saturating_add(points, amount));
}

} // namespace

void passive_recovery_system(engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
                             PassiveRecoveryQuery entities) {
    const auto dt =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(time->delta_f64()));
    const vosk_game_zarn::AbilityValueCalculator* calculator =
        game_data ? game_data->ability_value_calculator.get() : nullptr;
    entities.for_each([&](engine::Tracked<PassiveRecoveryTime> recovery, const AbilityValues& values,
                          const Command& command, const Dead* dead, engine::Tracked<HealthPoints> hp,
                          engine::Tracked<ManaPoints> mp) {
        recovery->time += dt;
        // The comparison is strict, so exactly four seconds still waits for the next frame.
        if (recovery.get().time <= recovery_period) {
            return;
        }
        // Subtracting instead of resetting carries the excess over: 4.1 s leaves 0.1 s towards the
        // next recovery.
        recovery->time -= recovery_period;
        // After a stall (a debugger, a stopped process) the server's own values stand for the time
        // lost; paid one a frame, the recoveries gathered would fill the bars in a burst.
        if (recovery.get().time > recovery_period) {
            // After 13 s, the subtraction leaves 9 s and the remainder 1 s, so one recovery is
            // paid and the other full period is dropped.
            recovery->time %= recovery_period;
        }
        if (dead != nullptr || calculator == nullptr) {
            return;
        }
        const bool is_seated = seated(command);
        // The adjustment counts towards the maximum, so recovery can fill the bar up to the
        // adjusted value.
        const std::int32_t max_hp = vosk_core::saturating_add(values.max_health, values.adjust.max_health);
        const std::int32_t max_mp = vosk_core::saturating_add(values.max_mana, values.adjust.max_mana);
        hp->hp = recovered(hp.get().hp, calculator->calculate_passive_recover_hp(values, is_seated), max_hp);
        mp->mp = recovered(mp.get().mp, calculator->calculate_passive_recover_mp(values, is_seated), max_mp);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::passive_recovery_system)
