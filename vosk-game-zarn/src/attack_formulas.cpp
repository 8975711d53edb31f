/*
 * Turns the values of an attacker and a defender into a Damage by means of random draws. Small
 * accessors first pick the figures on foot or in a vehicle and add the status adjustments, and
 * both formulas work from those. Each formula then rolls for a hit, computes a base damage,
 * applies the attacker's extra damage and the hit count, and limits the result. The number of
 * draws depends on the branch taken, so adding, removing or moving one shifts the outcome of all
 * later draws from the same source.
 */
#include "vosk-game-zarn/src/attack_formulas.hpp"

namespace vosk_game_zarn::rules {

namespace {

using vosk_game_common::AbilityValues;

// The adjustment counts on foot and while driving alike. With hit 100, vehicle hit 60 and an
// adjustment of 10 the result is 110 on foot and 70 while driving.
std::int32_t hit_of(const AbilityValues& x) noexcept {
    return add(x.is_driving ? x.vehicle_hit : x.hit, x.adjust.hit);
}
std::int32_t avoid_of(const AbilityValues& x) noexcept {
    return add(x.is_driving ? x.vehicle_avoid : x.avoid, x.adjust.avoid);
}
std::int32_t attack_of(const AbilityValues& x) noexcept {
    return add(x.is_driving ? x.vehicle_attack_power : x.attack_power, x.adjust.attack_power);
}
std::int32_t critical_of(const AbilityValues& x) noexcept {
    return add(x.is_driving ? x.vehicle_critical : x.critical, x.adjust.critical);
}
std::int32_t defence_of(const AbilityValues& x) noexcept {
    return add(x.is_driving ? x.vehicle_defence : x.defence, x.adjust.defence);
}
// Resistance, like maximum health below, is read from the same field whether driving or not.
std::int32_t resistance_of(const AbilityValues& x) noexcept {
    return add(x.resistance, x.adjust.resistance);
}
std::int32_t max_health_of(const AbilityValues& x) noexcept {
    return add(x.max_health, x.adjust.max_health);
}

// Both sides must be characters. A character against anything else takes the other branch in
// either direction, without the limits tied to the defender's health.
bool is_pvp(const AbilityValues& a, const AbilityValues& d) noexcept {
    using vosk_game_common::DamageCategory;
    return a.damage_category == DamageCategory::Character && d.damage_category == DamageCategory::Character;
}

// NaN passes through both bounds and converts to 0.
float at_least(float y, float floor) noexcept {
    return y < floor ? floor : y;
}
float at_most(float y, float cap) noexcept {
    return cap < y ? cap : y;
}

} // namespace

// The result s of the hit roll decides whether the attack lands and also feeds into the size of
// the damage.
Damage damage(const AbilityValues& a, const AbilityValues& d, std::int32_t hit_count, const Draw& draw) {
    const bool pvp = is_pvp(a, d);
    std::int32_t s = 0;
    if (pvp) {
        const std::int32_t roll = draw(1, 100);
        s = add(sub(roll, mul(div_or_zero(add(hit_of(a), avoid_of(d)), avoid_of(a)), 60)), 40);
    } else {
        // A much lower level shuts the roll out. Level 10 against 70 gives 10 - 77 + 50 + 10 = -7
        // at best, so s stays 0 and the second draw is not made.
        const std::int32_t h = add(add(sub(a.level, to_i32(f32(d.level) * 1.1f)), draw(1, 50)), 10);
        if (h > 0) {
            const std::int32_t r60 = draw(1, 60);
            // Example: level 20 against 20 with a first draw of 25 gives h = 33. With hit and
            // avoid 100 and r60 = 30 the sum is 4 + 47 + 5 = 56, and 56 / 80 * 33 makes s 23.
            s = to_i32(
                (f32(a.level) * 0.2f + ((f32(r60) + (f32(avoid_of(d)) * -0.93f + f32(hit_of(a)) * 1.1f)) + 5.0f)) /
                80.0f * f32(h));
        }
    }
    // A second chance for a low roll. At equal levels a draw of 94 or more still lands, and every
    // 10 levels of advantage add 6 to the draw. A rescued attack keeps its low s in the formulas
    // below.
    if (s < 20) {
        const std::int32_t rescue = add(draw(1, 100), to_i32(f32(sub(a.level, d.level)) * 0.6f));
        if (rescue < 94) {
            return Damage{};
        }
    }

    // Lower is better for the attacker. Level 50 with critical 100 and a draw of 40 gives (170 *
    // 16 + 480) / 170 = 18, a critical hit; a draw of 50 gives 21 and is none.
    const std::int32_t c = div_or_zero(add(mul(add(mul(draw(1, 100), 3), a.level), 16), 480), add(critical_of(a), 70));
    const bool critical = c < 20;
    // Uses the same c, so a good critical roll also favours the stun. Attack 180, defence 95 and c
    // = 18 give 200 * 10 / 100 = 20, which is enough for the limit of 10.
    const std::int32_t st = div_or_zero(mul(add(attack_of(a), 20), sub(28, c)), add(defence_of(d), 5));

    const std::int32_t ap_i = attack_of(a);
    const std::int32_t df_i = defence_of(d);
    const float ap = f32(ap_i);
    const float df = f32(df_i);
    const float av = f32(avoid_of(d));
    const float rs = f32(resistance_of(d));
    const float sf = f32(s);
    // Subtracts and adds as integers and converts once; the non-critical magic formulas use 0.8 of
    // the defence in floating point instead.
    const auto ap_df = [&](std::int32_t k) { return f32(add(sub(ap_i, df_i), k)); };
    const bool magic = a.attack_damage_type == vosk_game_common::DamageType::Magic;
    float x = 0.0f;
    // Three flags make eight cases, and each test leaves out what the earlier ones have settled.
    // Reordering the branches would therefore change which formula applies: the third reads magic
    // && pvp but is reached only by critical hits.
    if (magic && !critical && pvp) {
        x = ((df * -0.8f + ap) + 350.0f) / ((av * 0.3f + rs + 5.0f) * 640.0f) * ((sf * 0.06f + 29.0f) * ap) + 20.0f;
    } else if (magic && !critical) {
        x = ((df * -0.8f + ap) + 280.0f) / ((av * 0.3f + rs + 5.0f) * 280.0f) * ((sf * 0.03f + 30.0f) * ap);
    } else if (magic && pvp) {
        x = (sf * 0.05f + 33.0f) * ap * (ap_df(340) / ((av * 0.3f + rs + 20.0f) * 360.0f)) + 25.0f;
    } else if (magic) {
        x = (sf * 0.05f + 33.0f) * ap * ((df * -0.8f + ap + 310.0f) / ((av * 0.3f + rs + 5.0f) * 200.0f));
    } else if (!critical && pvp) {
        x = (ap_df(400) / ((av * 0.4f + df + 5.0f) * 420.0f)) * ((sf * 0.05f + 25.0f) * ap) + 20.0f;
    } else if (!critical) {
        // Example: attack 200, defence 100, avoid 50 and s = 40 give 350 / (125 * 145) * (27.2 *
        // 200), about 105.
        x = (ap_df(250) / ((av * 0.4f + df + 5.0f) * 145.0f)) * ((sf * 0.03f + 26.0f) * ap);
    } else if (pvp) {
        x = (ap_df(430) / ((av * 0.4f + df + 10.0f) * 300.0f)) * ((sf * 0.05f + 35.0f) * ap) + 25.0f;
    } else {
        x = (ap_df(230) / ((av * 0.3f + df + 5.0f) * 100.0f)) * ((sf * 0.05f + 29.0f) * ap);
    }

    // The multiplier is an extra share: 0.5 gives one and a half times x, and 0 leaves it
    // unchanged.
    float y = (x * a.adjust.additional_damage_multiplier + x) * f32(hit_count);
    // Raised after the hit count is applied, so this is the least amount for the whole attack.
    y = at_least(y, critical ? 10.0f : 5.0f);
    // Comes after the lower bound and so wins over it. A defender with 2000 health loses at most
    // 500, or 700 to a critical hit; one with 12 loses 3 even though the least damage is 5.
    if (pvp) {
        y = at_most(y, (critical ? 0.35f : 0.25f) * f32(max_health_of(d)));
    }
    y = at_most(y, 2047.0f);
    return Damage{.amount = to_u32(y), .is_critical = critical, .apply_hit_stun = st >= 10};
}

namespace {

// What a skill's formulas read of the attacker, the defender and the skill.
struct SkillTerms {
    // Integer copies are kept beside the floats where a formula adds whole numbers before
    // converting.
    bool pvp = false;
    std::int32_t l = 0;     // level difference, attacker minus defender
    std::int32_t lower = 0; // defender minus attacker, plus 250
    float ht = 0.0f;
    float av = 0.0f;
    float ap = 0.0f;
    float cr = 0.0f;
    std::int32_t df_i = 0;
    std::int32_t rs_i = 0;
    float df = 0.0f;
    float rs = 0.0f;
    float in = 0.0f;
    float se = 0.0f;
    std::int32_t sense = 0;
    float p = 0.0f;
};

SkillTerms skill_terms(const AbilityValues& a, const AbilityValues& d, const vosk_data::SkillData& skill) {
    SkillTerms t;
    t.pvp = is_pvp(a, d);
    t.l = sub(a.level, d.level);
    // Divides in the weaker formulas of types 1 to 3, so a higher defender level lowers the
    // damage: 250 at equal levels, 280 when the defender is 30 levels above.
    t.lower = add(sub(d.level, a.level), 250);
    t.ht = f32(hit_of(a));
    t.av = f32(avoid_of(d));
    t.ap = f32(attack_of(a));
    t.cr = f32(critical_of(a));
    t.df_i = defence_of(d);
    t.rs_i = resistance_of(d);
    t.df = f32(t.df_i);
    t.rs = f32(t.rs_i);
    t.in = f32(a.intelligence);
    t.se = f32(a.sense);
    t.sense = a.sense;
    t.p = static_cast<float>(skill.power);
    return t;
}

// The hit roll `s` of a damage type and the least `m` it must reach for the skill to do more than
// its least damage; both 0 for a type without a roll.
struct SkillHitRoll {
    float s = 0.0f;
    float m = 0.0f;
};

// Types 0 to 3 use two draws each and differ in weights, offsets and the level range. The draws
// are stored in variables first, which fixes their order; within one expression it would be
// unspecified.
SkillHitRoll skill_hit_roll(const SkillTerms& t, std::uint8_t damage_type, const Draw& draw) {
    float s = 0.0f;
    float m = 0.0f;
    switch (damage_type) {
    case 0: {
        const std::int32_t r80 = draw(1, 80);
        const std::int32_t r50 = draw(1, 50);
        // Example: hit 100, avoid 100, r50 = 20 and r80 = 40 give 110 * 48 / 90, about 58.7, at
        // equal levels. 32 levels below it is 19.6, the weaker formula, and 40 levels below 9.8,
        // which misses m.
        s = ((f32(r50) + (t.ht + t.av * -0.6f)) + 50.0f) * f32(add(add(t.l, r80), 8)) / 90.0f;
        m = 10.0f;
        break;
    }
    case 1: {
        const std::int32_t r60 = draw(1, 60);
        const std::int32_t r70 = draw(1, 70);
        s = ((f32(r70) + (t.ht + t.av * -0.6f)) + 10.0f) * f32(add(add(t.l, r60), 20)) / 110.0f;
        m = 10.0f;
        break;
    }
    case 2: {
        const std::int32_t r50 = draw(1, 50);
        const std::int32_t r70 = draw(1, 70);
        s = ((f32(r70) + (t.ht + t.av * -0.56f)) + 10.0f) * f32(add(add(t.l, r50), 30)) / 110.0f;
        m = 8.0f;
        break;
    }
    case 3: {
        const std::int32_t r80 = draw(1, 80);
        const std::int32_t r50 = draw(1, 50);
        s = ((f32(r50) + (t.ht + t.av * -0.5f)) + 50.0f) * f32(add(add(t.l, r80), 10)) / 90.0f;
        m = 6.0f;
        break;
    }
    default:
        break;
    }
    return SkillHitRoll{s, m};
}

// The damage of one hit before the adjustments, from the roll `r30_i` (1 to 30); `medium` when the
// hit roll stayed under 20.
float skill_base_damage(const SkillTerms& t, std::uint8_t damage_type, std::int32_t r30_i, bool medium) {
    const float r30 = f32(r30_i);
    float x = 0.0f;
    switch (damage_type) {
    case 0:
        // Tested before pvp, so a low roll uses one formula for both kinds of defender. Critical
        // 50, r30 = 10, attack and power 100, avoid and resistance 50 and defence 100 give about
        // 45.6.
        if (medium) {
            x = (t.cr * 0.2f + r30 + 40.0f) * ((t.ap + 40.0f) * (t.p + 40.0f)) * 0.4f /
                    (t.av * 0.4f + (t.rs * 0.3f + t.df) + 10.0f) / 80.0f +
                5.0f;
        } else if (t.pvp) {
            x = f32(add(t.l, 350)) * ((t.cr * 0.32f + r30 + 35.0f) * (t.ap * (t.cr * 0.15f + t.p + 40.0f)) * 0.01f) /
                    (t.av * 0.4f + (t.rs * 0.3f + t.df) + 35.0f) / 400.0f +
                20.0f;
        } else {
            // With the same numbers as above and equal levels this gives 120 * 8997.5 / 145 / 100
            // + 20, about 94.5.
            x = f32(add(t.l, 120)) * ((t.cr * 0.32f + r30 + 35.0f) * (t.ap * (t.cr * 0.15f + t.p + 40.0f)) * 0.01f) /
                    (t.av * 0.4f + (t.rs * 0.3f + t.df) + 10.0f) / 100.0f +
                20.0f;
        }
        break;
    case 1:
        if (medium) {
            x = (t.se * 1.2f + r30 + 340.0f) * ((t.ap + 50.0f) * (t.p * 0.4f)) / f32(add(add(t.df_i, t.rs_i), 20)) /
                    f32(t.lower) +
                20.0f;
        } else if (t.pvp) {
            x = f32(add(t.l, 320)) * ((t.se * 0.7f + r30 + 370.0f) * ((t.ap + 60.0f) * (t.ap * 0.2f + t.p)) * 0.01f) /
                    (t.av * 0.4f + (t.df + t.rs * 0.8f) + 40.0f) / 1600.0f +
                60.0f;
        } else {
            x = f32(add(t.l, 120)) * ((t.se * 0.7f + r30 + 370.0f) * ((t.ap + 60.0f) * (t.ap * 0.2f + t.p)) * 0.01f) /
                    (t.av * 0.4f + (t.df + t.rs * 0.8f) + 20.0f) / 270.0f +
                20.0f;
        }
        break;
    case 2:
        if (medium) {
            x = (t.se * 1.3f + r30 + 280.0f) * (((t.in + t.ap * 0.8f) + 80.0f) * t.p) * 0.2f /
                    (t.rs + t.df * 0.3f + 30.0f) / f32(t.lower) +
                20.0f;
        } else if (t.pvp) {
            x = f32(add(t.l, 380)) *
                    ((t.se * 0.7f + r30 + 350.0f) * ((t.in * 1.2f + t.ap * 0.8f + 100.0f) * (t.p + 50.0f)) * 0.01f) /
                    (t.av * 0.3f + (t.df * 0.4f + t.rs) + 60.0f) / 2500.0f +
                60.0f;
        } else {
            x = f32(add(t.l, 150)) *
                    ((t.se * 0.7f + r30 + 350.0f) * ((t.in * 1.2f + t.ap * 0.8f + 100.0f) * t.p) * 0.01f) /
                    (t.av * 0.3f + (t.df * 0.3f + t.rs) + 60.0f) / 350.0f +
                20.0f;
        }
        break;
    // Reached by type 3 only, because skill_damage does not call this for higher types.
    default: {
        const std::int32_t sen_i = t.sense;
        if (medium) {
            x = f32(add(add(r30_i, mul(sen_i, 2)), 290)) * ((t.in + t.p + 80.0f) * t.p) * 0.2f /
                    (t.rs + t.df * 0.2f + 30.0f) / f32(t.lower) +
                20.0f;
        } else if (t.pvp) {
            x = f32(add(t.l, 400)) *
                    (f32(add(add(r30_i, sen_i), 380)) * ((t.in + t.p + 140.0f) * (t.p + 35.0f)) * 0.01f) /
                    (t.av * 0.4f + (t.df * 0.5f + t.rs * 1.2f) + 20.0f) / 3400.0f +
                40.0f;
        } else {
            x = f32(add(t.l, 150)) *
                    (f32(add(add(r30_i, sen_i), 380)) * ((t.in + t.p + 140.0f) * (t.p + 35.0f)) * 0.01f) /
                    (t.av * 0.4f + (t.df * 0.35f + t.rs * 1.2f) + 10.0f) / 730.0f +
                20.0f;
        }
        break;
    }
    }
    return x;
}

} // namespace

Damage skill_damage(const AbilityValues& a, const AbilityValues& d, const vosk_data::SkillData& skill,
                    std::int32_t hit_count, const Draw& draw) {
    const SkillTerms t = skill_terms(a, d, skill);
    const SkillHitRoll roll = skill_hit_roll(t, skill.damage_type, draw);
    float x = 0.0f;
    // The type check is needed beside the roll: for types above 3 both s and m are 0, so the roll
    // alone would pass and the default formula would apply. The draw is skipped on failure,
    // leaving x at 0.
    if (skill.damage_type <= 3 && !(roll.s < roll.m)) {
        const std::int32_t r30_i = draw(1, 30);
        x = skill_base_damage(t, skill.damage_type, r30_i, roll.s < 20.0f);
    }

    // The lower bound applies before the hit count, so three hits do at least 15 and a count of 0
    // gives 0.
    float y = at_least(x * a.adjust.additional_damage_multiplier + x, 5.0f) * f32(hit_count);
    // Limits the sum of the hits: a defender with 1000 health loses at most 450 to one skill.
    if (t.pvp) {
        y = at_most(y, 0.45f * f32(max_health_of(d)));
    }
    y = at_most(y, 2047.0f);
    const std::int32_t r100 = draw(1, 100);
    // Uses the damage after its limits. With y = 100 and avoid 100, a draw of 96 gives 196 * 100 /
    // 140 / 14 = 10 and stuns, while 95 falls short.
    const bool stun = ((f32(r100) + 100.0f) * y / (f32(avoid_of(d)) + 40.0f) / 14.0f) >= 10.0f;
    return Damage{.amount = to_u32(y), .is_critical = false, .apply_hit_stun = stun};
}

} // namespace vosk_game_zarn::rules
