/*
 * Checks how numeric ids are parsed from text, held as optionals, compared, hashed and formatted.
 * Failed parses are seen from two sides: parse_id gives an IdParseError, while try_parse_id is
 * only asked whether it has a value. Some id types take zero as a real number and others refuse
 * it, and the tests pin the group a type belongs to.
 */
#include "vosk-data/src/ids.hpp"

#include <unordered_set>

#include <gtest/gtest.h>

namespace {

using namespace vosk_data;

TEST(Ids, zero_parses_only_for_ids_that_allow_it) {
    EXPECT_EQ(parse_id<MotionId>("0"), MotionId(0));
    EXPECT_EQ(parse_id<WarpGateId>("0"), WarpGateId(0));
    EXPECT_EQ(parse_id<SkyboxId>("0"), SkyboxId(0));
    EXPECT_EQ(parse_id<JobId>("0"), JobId(0));
    EXPECT_EQ(parse_id<WorldTicks>("0"), WorldTicks(0));
    EXPECT_EQ(parse_id<NpcId>("0").error(), IdParseError::Zero);
    EXPECT_EQ(parse_id<SkillId>("0").error(), IdParseError::Zero);
    // The parsed number decides, not the text, so two zeros give the same Zero error as one.
    EXPECT_EQ(parse_id<ZoneId>("00").error(), IdParseError::Zero);
    EXPECT_FALSE(try_parse_id<StatusEffectId>("0"));
    EXPECT_FALSE(try_parse_id<EffectId>("0"));
    EXPECT_FALSE(try_parse_id<EffectFileId>("0"));
    EXPECT_FALSE(try_parse_id<SoundId>("0"));
    EXPECT_FALSE(try_parse_id<JobClassId>("0"));
}

TEST(Ids, text_rule_accepts_plus_and_leading_zeros_and_nothing_else) {
    struct Case {
        std::string_view text;
        // Empty for a text that must fail; the error field is compared only then, so the accepted
        // rows leave it at its default.
        std::optional<std::uint16_t> value;
        IdParseError error;
    };
    const Case cases[] = {
        {"65535", 65535, {}},
        {"+65535", 65535, {}},
        {"007", 7, {}},
        {"65536", std::nullopt, IdParseError::TooLarge},
        {"99999999999999999999", std::nullopt, IdParseError::TooLarge},
        {"", std::nullopt, IdParseError::Empty},
        {" 7", std::nullopt, IdParseError::InvalidDigit},
        {"7 ", std::nullopt, IdParseError::InvalidDigit},
        {"-7", std::nullopt, IdParseError::InvalidDigit},
        {"+", std::nullopt, IdParseError::InvalidDigit},
        {"-", std::nullopt, IdParseError::InvalidDigit},
        {"1.5", std::nullopt, IdParseError::InvalidDigit},
        {"++1", std::nullopt, IdParseError::InvalidDigit},
    };
    for (const Case& c : cases) {
        const auto id = parse_id<SoundId>(c.text);
        if (c.value) {
            ASSERT_TRUE(id) << c.text;
            EXPECT_EQ(id->get(), *c.value) << c.text;
        } else {
            ASSERT_FALSE(id) << c.text;
            EXPECT_EQ(id.error(), c.error) << c.text;
        }
    }
    // 2^64 - 1 is the largest tick count; one more must be reported as too large instead of
    // wrapping round to 0.
    EXPECT_EQ(parse_id<WorldTicks>("18446744073709551615"), WorldTicks(UINT64_MAX));
    EXPECT_EQ(parse_id<WorldTicks>("18446744073709551616").error(), IdParseError::TooLarge);
}

TEST(Ids, optional_non_zero_id_is_as_small_as_the_id_and_stores_none_as_zero) {
    // Zero is never a valid NpcId, so it can stand for none without a separate flag.
    static_assert(sizeof(OptionalId<NpcId>) == sizeof(NpcId));
    static_assert(sizeof(OptionalId<NpcId>) == 2);
    OptionalId<SoundId> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.raw(), 0);
    EXPECT_EQ(none, std::nullopt);
    const OptionalId<SoundId> some = SoundId(12);
    ASSERT_TRUE(some);
    EXPECT_EQ(*some, SoundId(12));
    EXPECT_EQ(some, SoundId(12));
    EXPECT_EQ(OptionalId<SoundId>(try_parse_id<SoundId>("0")), std::nullopt);
    EXPECT_FALSE(NpcId::make(0));
    // 65536 needs a seventeenth bit; cut to 16 bits it would turn into 0.
    EXPECT_FALSE(NpcId::make(65536));
    EXPECT_EQ(NpcId::make(3), NpcId(3));
}

TEST(Ids, ids_order_hash_and_format_like_their_numbers) {
    // Compared as text, "10" would sort before "2".
    EXPECT_LT(SkillId(2), SkillId(10));
    EXPECT_LT(MotionId(0), MotionId(1));
    std::unordered_set<ZoneId> zones{ZoneId(1), ZoneId(1), ZoneId(2)};
    EXPECT_EQ(zones.size(), 2u);
    EXPECT_EQ(fmt::format("{}", EffectId(42)), "42");
    EXPECT_EQ(fmt::format("{}", WorldTicks(7)), "7");
}

} // namespace
