#include "src/systems/combat/status_effect_system.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

using std::chrono::nanoseconds;
using vosk_data::StatusEffectType;
using vosk_game_common::ActiveStatusEffectRegen;

constexpr std::size_t slot(StatusEffectType type) noexcept {
    return static_cast<std::size_t>(type);
}

nanoseconds frame_duration(const engine::Time& time) {
    return std::chrono::duration_cast<nanoseconds>(std::chrono::duration<double>(time.delta_f64()));
}

// Advances one potion on `points` (health or mana) capped at `max_points`; true when it ends now.
// A potion only restores: a negative rate or total (a damaged table row) applies nothing.
bool run_regen(ActiveStatusEffectRegen& regen, nanoseconds dt, std::int32_t& points, std::int32_t max_points) {
    regen.applied_duration += dt;
    const double seconds = std::chrono::duration<double>(regen.applied_duration).count();
    const double wanted = std::min(static_cast<double>(regen.total_value), regen.value_per_second * seconds);
    const std::int32_t applied = std::max(0, vosk_core::saturating_cast<std::int32_t>(wanted));
    const std::int64_t raised = static_cast<std::int64_t>(points) + applied - regen.applied_value;
    points = static_cast<std::int32_t>(std::clamp<std::int64_t>(raised, INT32_MIN, max_points));
    regen.applied_value = applied;
    return raised >= max_points;
}

// The once-per-second value of the active effect of `type`; none without a database row.
std::optional<std::int32_t> tick_value(const StatusEffects& effects, StatusEffectType type, const GameData* data) {
    const auto& active = effects.active[slot(type)];
    if (!active || data == nullptr || !data->status_effect_database) {
        return std::nullopt;
    }
    const vosk_data::StatusEffectData* row = data->status_effect_database->get_status_effect(active->id);
    if (row == nullptr) {
        return std::nullopt;
    }
    return row->apply_value;
}

void run_ticks(const StatusEffects& effects, const GameData* data, std::int32_t& hp) {
    if (const auto poison = tick_value(effects, StatusEffectType::Poisoned, data)) {
        // Poison never kills, and never raises a health already below 1.
        hp = std::min(hp, std::max<std::int32_t>(1, vosk_core::saturating_sub(hp, *poison)));
    }
    if (const auto life = tick_value(effects, StatusEffectType::DecreaseLifeTime, data)) {
        if (hp > *life) {
            hp -= *life;
        }
    }
}

void end_finished(StatusEffectsRegen& regen) {
    for (auto& entry : regen.regens) {
        if (entry && entry->applied_value >= entry->total_value) {
            entry.reset();
        }
    }
}

} // namespace

void status_effect_system(engine::Read<engine::Time> time, engine::MaybeRead<GameData> game_data,
                          StatusEffectQuery entities) {
    const nanoseconds dt = frame_duration(*time);
    const GameData* data = game_data ? &*game_data : nullptr;
    entities.for_each([&](const AbilityValues& values, engine::Tracked<HealthPoints> hp, engine::Tracked<ManaPoints> mp,
                          const StatusEffects& effects, engine::Tracked<StatusEffectsRegen> regen_ref) {
        StatusEffectsRegen& regen = *regen_ref;
        regen.per_second_tick_counter += dt;
        const bool tick = regen.per_second_tick_counter > std::chrono::seconds(1);
        if (tick) {
            regen.per_second_tick_counter -= std::chrono::seconds(1);
            // After a stall the ticks gathered would be paid one a frame, a burst of damage the
            // server never dealt: one is paid and the rest dropped.
            if (regen.per_second_tick_counter > std::chrono::seconds(1)) {
                regen.per_second_tick_counter %= std::chrono::seconds(1);
            }
        }
        auto& hp_regen = regen.regens[slot(StatusEffectType::IncreaseHp)];
        if (effects.active[slot(StatusEffectType::IncreaseHp)] && hp_regen) {
            const std::int32_t max_hp = vosk_core::saturating_add(values.max_health, values.adjust.max_health);
            if (run_regen(*hp_regen, dt, hp->hp, max_hp)) {
                hp_regen.reset();
            }
        }
        auto& mp_regen = regen.regens[slot(StatusEffectType::IncreaseMp)];
        if (effects.active[slot(StatusEffectType::IncreaseMp)] && mp_regen && mp) {
            const std::int32_t max_mp = vosk_core::saturating_add(values.max_mana, values.adjust.max_mana);
            if (run_regen(*mp_regen, dt, mp->mp, max_mp)) {
                mp_regen.reset();
            }
        }
        if (tick) {
            run_ticks(effects, data, hp->hp);
        }
        end_finished(regen);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::status_effect_system)
