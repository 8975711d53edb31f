/*
 * Checks how raw QSD numbers become a variable type or an item, and which numbers are refused.
 */
#include "vosk-file-readers/src/qsd_types.hpp"

#include <gtest/gtest.h>

namespace {

using vosk_file_readers::QsdItem;
using vosk_file_readers::QsdVariableType;

TEST(QsdTypes, variable_type_codes_are_the_index_in_the_high_byte) {
    for (std::uint16_t index = 0; index <= 6; ++index) {
        EXPECT_EQ(vosk_file_readers::qsd_variable_type_from_code(static_cast<std::uint16_t>(index << 8)).value(),
                  static_cast<QsdVariableType>(index));
    }
    // 0x0700 is index 7, one past the last type; 0x0001 and 0x0101 have a valid high byte but a
    // low byte that isn't zero.
    for (const std::uint16_t code : {0x0001, 0x0700, 0x0101, 0xFFFF}) {
        auto type = vosk_file_readers::qsd_variable_type_from_code(code);
        ASSERT_FALSE(type);
        EXPECT_EQ(type.error().full_text(), fmt::format("Invalid QsdVariableType {}", code));
    }
}

TEST(QsdTypes, item_codes_split_by_thousands_or_millions) {
    // The remainder comes first in the item, the quotient second: 5001 is 5 × 1000 + 1. From a
    // million on the divisor changes, so 12'000'123 gives 123 and 12. A zero in either part means
    // no item.
    const std::vector<std::pair<std::uint32_t, std::optional<QsdItem>>> cases = {
        {0, std::nullopt},         {999, std::nullopt},          {1000, std::nullopt},
        {5001, QsdItem{1, 5}},     {999'999, QsdItem{999, 999}}, {12'000'123, QsdItem{123, 12}},
        {3'000'000, std::nullopt}, {1'000'000, std::nullopt},
    };
    for (const auto& [code, item] : cases) {
        EXPECT_EQ(vosk_file_readers::qsd_item_from_code(code), item) << code;
    }
}

} // namespace
