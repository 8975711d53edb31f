/*
 * Computes character progress and reward numbers from the arguments alone, with no state kept
 * between calls. Signed integer steps go through the wrapping helpers, and float results are
 * converted once by a saturating cast, so where a formula changes from integer to float is part of
 * its result. Moving a division or a conversion can shift an answer by one.
 */
#include "vosk-game-zarn/src/reward_formulas.hpp"

#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn::rules {

// Intelligence 15 is neutral for the flat part: with value 10, rate 5 and current 200 the sum is
// 315 × 10 / 315 + 1000 / 100 = 20.
std::int32_t skill_adjust_value(const vosk_data::SkillAddAbility& entry, std::int32_t caster_intelligence,
                                std::int32_t current) noexcept {
    // Only current × rate is an integer product; the rest is single precision.
    return to_i32(((f32(caster_intelligence) + 300.0f) * f32(entry.value)) / 315.0f +
                  f32(mul(current, entry.rate)) / 100.0f);
}

std::int32_t give_xp(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                     std::int32_t f) noexcept {
    float x = ((f32(d) / 15.0f + f32(b) + 30.0f) * ((f32(c) + 3.0f) * f32(e))) * f32(f) / f32(d);
    const std::int32_t g = sub(a, c);
    // From a gap of 3 the divisor is (g + 3) × 60: 360 at first, close to the flat 370, then 60
    // more per step.
    if (g >= 3) {
        x = x / (f32(g) + 3.0f) / 60.0f;
    } else {
        x = x / 370.0f;
    }
    return to_i32(x);
}

std::int32_t give_stamina(std::int32_t a, std::int32_t b, std::int32_t c) noexcept {
    return to_i32((f32(c) / 80.0f) * (f32(add(a, 100)) / f32(add(b, 6))));
}

std::optional<std::uint32_t> basic_stat_increase_cost(std::int32_t value) noexcept {
    if (value >= 300) {
        return std::nullopt;
    }
    // The fraction is dropped, so 14 costs 2 and 4 costs 0; a negative value saturates to 0.
    return to_u32(f32(value) * 0.2f);
}

std::uint64_t levelup_require_xp(std::uint32_t level) noexcept {
    const auto l = level;
    const auto product = [](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Multiplies in 32 bits before widening. The branches below keep each difference
        // non-negative and the product small, the largest being 179 × 169 × 122 at level 189.
        return static_cast<double>(a * b * c);
    };
    if (l <= 15) {
        return to_u64(product(l + 3, l + 5, l + 10) * 0.7);
    }
    if (l <= 60) {
        return to_u64(product(l - 5, l + 2, l + 2) * 2.2);
    }
    if (l <= 113) {
        return to_u64(product(l, l - 11, l + 4) * 2.5);
    }
    if (l <= 150) {
        return to_u64(product(l - 20, l - 31, l + 4) * 3.8);
    }
    if (l <= 189) {
        return to_u64(product(l - 10, l - 20, l - 67) * 6.0);
    }
    // Five factors outgrow 32 bits, at level 230 for example, so the level is widened first. Level
    // 190 needs 130 × 20 × 100 × 70 × 2 = 36400000.
    const std::uint64_t x = l;
    return (x - 60) * (x - 170) * (x - 90) * (x - 120) * (x - 188);
}

std::uint32_t levelup_reward_skill_points(std::uint32_t level) noexcept {
    return (level + 2u) / 2u;
}

std::uint32_t levelup_reward_stat_points(std::uint32_t level) noexcept {
    // Truncates before adding 10, so levels 10 and 11 both give 18.
    return to_u32(static_cast<float>(level) * 0.8f) + 10u;
}

std::int32_t reward_value(std::uint8_t equation, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                          std::int32_t e, std::int32_t f) noexcept {
    switch (equation) {
    case 0:
        // With a 70, c 30, d 20, e 30 and f 100: 50 × 30 × 100 × 100 / 100 / 30000 + 70 = 75. Both
        // divisions truncate, so their order matters.
        return add(div_or_zero(mul(mul(mul(add(e, 20), add(d, 10)), add(a, 30)), f), add(c, 70)) / 30000, a);
    case 1:
        return mul(mul(mul(add(c, 3), a), add(add(c, d / 2), 40)), f) / 10000;
    case 2:
        return mul(a, b);
    case 3:
    case 5:
        return add(div_or_zero(mul(mul(mul(add(e, 20), add(d, 10)), add(a, 20)), f), add(c, 70)) / 30000, a);
    case 4:
        return mul(mul(mul(add(e, 40), f), add(add(c, d), 40)), add(a, 2)) / 140000;
    case 6:
        return add(mul(mul(mul(add(e, 20), f), add(d, c)), add(a, 20)) / 3000000, a);
    default:
        return 0;
    }
}

std::int32_t passive_recover_hp(const vosk_game_common::AbilityValues& values, bool seated) noexcept {
    const std::int32_t con = values.concentration;
    const std::int32_t extra = values.additional_health_recovery;
    if (seated) {
        // Seated, the extra recovery counts in full; standing, it is divided by 6 with the rest.
        return to_i32((f32(con) + 30.0f) * 0.125f * 23.0f / 10.0f + f32(extra));
    }
    return to_i32(((f32(con) + 40.0f) / 6.0f + f32(extra)) / 6.0f);
}

std::int32_t passive_recover_mp(const vosk_game_common::AbilityValues& values, bool seated) noexcept {
    if (!seated) {
        return 0;
    }
    return to_i32((f32(values.concentration) + 20.0f) / 10.0f * 20.0f / 7.0f + f32(values.additional_mana_recovery));
}

std::size_t clan_max_members(std::uint32_t clan_level) noexcept {
    switch (clan_level) {
    case 0:
    case 1:
        return 15;
    case 2:
        return 20;
    case 3:
        return 25;
    case 4:
        return 30;
    case 5:
        return 36;
    case 6:
        return 43;
    default:
        return 50;
    }
}

} // namespace vosk_game_zarn::rules
