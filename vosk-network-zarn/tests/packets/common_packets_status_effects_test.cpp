/*
 * Checks how a table of active status effects travels as a 32-bit mask, one bit per kind, followed
 * by 16-bit values for some of those kinds. Reading the mask creates the entries, and reading the
 * values then fills them in, so the two steps depend on each other and on their order. The tests
 * also pin down what is lost on the way: ids and values are not part of the mask, and some kinds
 * do not come back.
 */
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "vosk-network-zarn/tests/packets/packet_test_bytes.hpp"

namespace {

using namespace vosk_network_zarn;
using vosk_data::StatusEffectId;
using vosk_data::StatusEffectType;
using vosk_game_common::ActiveStatusEffect;
using vosk_game_common::StatusEffectTable;
using vosk_network_common::PacketError;
using vosk_network_zarn_test::Bytes;
using vosk_network_zarn_test::read_by;
using vosk_network_zarn_test::written_by;

// The enumerator's number is the table index. The result is a reference, so tests use it both to
// fill an entry and to inspect one.
std::optional<ActiveStatusEffect>& at(StatusEffectTable& table, StatusEffectType type) {
    return table[static_cast<std::size_t>(type)];
}

// Low byte first, the order of the mask on the wire: 0xC0000000 becomes 00 00 00 C0.
Bytes u32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

struct FlagCase {
    StatusEffectType type;
    unsigned bit;
    std::uint16_t id;
};

TEST(CommonPacketsStatusEffects, EachFlagBitReadsAsItsKindWithItsId) {
    // Bit numbers and ids follow separate sequences, so neither can be computed from the other:
    // bit 4 carries id 12, while bit 6 carries id 14.
    const FlagCase cases[] = {
        {StatusEffectType::IncreaseHp, 0, 1},
        {StatusEffectType::IncreaseMp, 1, 4},
        {StatusEffectType::Poisoned, 2, 7},
        {StatusEffectType::IncreaseMaxHp, 4, 12},
        {StatusEffectType::IncreaseMoveSpeed, 6, 14},
        {StatusEffectType::DecreaseAvoid, 21, 29},
        {StatusEffectType::AdditionalDamageRate, 28, 36},
        {StatusEffectType::DecreaseLifeTime, 29, 43},
    };
    for (const auto& c : cases) {
        const Bytes bytes = u32(1u << c.bit);
        auto table = read_by<StatusEffectTable>(bytes, wire::status_effects_flags_u32).value();
        // The mask has no room for an id or a value, so reading supplies a fixed id for the kind
        // and a value of 0.
        EXPECT_EQ(at(table, c.type), (ActiveStatusEffect{StatusEffectId(c.id), 0})) << c.bit;
        // Exactly one entry may be filled, which shows that the bit does not spill into another
        // kind.
        EXPECT_EQ(std::count_if(table.begin(), table.end(), [](const auto& e) { return e.has_value(); }), 1);

        StatusEffectTable one{};
        // Id 99 and value 5 differ from what reading yields, yet the bytes must be the same:
        // writing looks at whether an entry is present, not at its contents.
        at(one, c.type) = ActiveStatusEffect{StatusEffectId(99), 5};
        EXPECT_EQ(written_by(one, wire::status_effects_flags_u32), bytes);
    }
}

TEST(CommonPacketsStatusEffects, TauntAndReviveAreWrittenButNotReadBack) {
    StatusEffectTable table{};
    at(table, StatusEffectType::Taunt) = ActiveStatusEffect{StatusEffectId(1), 0};
    at(table, StatusEffectType::Revive) = ActiveStatusEffect{StatusEffectId(1), 0};
    // ClearAll has no bit, so the mask below holds just the top two bits, for Taunt and Revive.
    at(table, StatusEffectType::ClearAll) = ActiveStatusEffect{StatusEffectId(1), 0};
    const Bytes bytes = written_by(table, wire::status_effects_flags_u32);
    EXPECT_EQ(bytes, u32(0xC0000000u));
    EXPECT_EQ(read_by<StatusEffectTable>(bytes, wire::status_effects_flags_u32), StatusEffectTable{});
}

// The mask and then the values, as the records carry them.
struct Effects {
    StatusEffectTable table{};
    static void fields(auto& io, auto& r) {
        // Both passes work on the same table. The values pass needs to know which kinds are
        // active, so on reading the mask must come first; swapped, it would find an empty table
        // and consume no values.
        io("table", r.table, wire::status_effects_flags_u32);
        io("table", r.table, wire::status_effects_values);
    }
    friend bool operator==(const Effects&, const Effects&) = default;
};

TEST(CommonPacketsStatusEffects, ValuesFollowOnlyForActiveValuedKindsInOrder) {
    StatusEffectTable table{};
    at(table, StatusEffectType::IncreaseMaxHp) = ActiveStatusEffect{StatusEffectId(12), 300};
    at(table, StatusEffectType::DecreaseAttackSpeed) = ActiveStatusEffect{StatusEffectId(17), 65535};
    // Poisoned is active but carries no value on the wire. Its 9 is dropped on writing and comes
    // back as 0.
    at(table, StatusEffectType::Poisoned) = ActiveStatusEffect{StatusEffectId(7), 9};
    const Bytes bytes = written_by(Effects{table}, wire::fields);
    // Four bytes of mask plus two for each of the two valued kinds. 300 is 0x012C, hence 2C 01,
    // ahead of FF FF for 65535.
    EXPECT_EQ(bytes.size(), 8u);
    EXPECT_EQ((Bytes(bytes.begin() + 4, bytes.end())), (Bytes{0x2C, 0x01, 0xFF, 0xFF}));

    auto read = read_by<Effects>(bytes, wire::fields).value().table;
    EXPECT_EQ(at(read, StatusEffectType::IncreaseMaxHp), (ActiveStatusEffect{StatusEffectId(12), 300}));
    EXPECT_EQ(at(read, StatusEffectType::DecreaseAttackSpeed), (ActiveStatusEffect{StatusEffectId(17), 65535}));
    EXPECT_EQ(at(read, StatusEffectType::Poisoned), (ActiveStatusEffect{StatusEffectId(7), 0}));

    // Six bytes hold the mask and the first value, so the read runs out at the second value that
    // the mask promises.
    const Bytes flags_only(bytes.begin(), bytes.begin() + 6);
    EXPECT_EQ(read_by<Effects>(flags_only, wire::fields), std::unexpected(PacketError::UnexpectedEof));
}

} // namespace
