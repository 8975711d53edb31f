/*
 * Numbers the item classes densely from 0 and pairs each with its name for `enum_name` and the fmt
 * formatter. The digits in a variant's name are not its value: `Class111` is 1 and `Class552` is
 * 75, so a cast from an edition code does not give the class. A new class has to go into the
 * enumeration and the name array at the same position, with the count raised by one.
 */
#pragma once

// The classes of item, in ascending order of their edition code; each variant is named by that
// code. `Class0` is the class of an item whose class is missing or unknown.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

enum class ItemClass : std::uint8_t {
    // Value 0, so a value-initialised `ItemClass` is this one; `BaseItemData::class_` also starts
    // here.
    Class0,
    Class111,
    Class112,
    Class113,
    Class121,
    Class122,
    Class123,
    Class124,
    Class131,
    Class132,
    Class133,
    Class141,
    Class142,
    Class143,
    Class151,
    Class152,
    Class153,
    Class161,
    Class162,
    Class163,
    Class164,
    Class165,
    Class166,
    Class171,
    Class172,
    Class173,
    // Gaps in the codes leave no gaps in the values: `Class173` is 25 and this is 26.
    Class211,
    Class212,
    Class221,
    Class222,
    Class223,
    Class231,
    Class232,
    Class233,
    Class241,
    Class242,
    Class251,
    Class252,
    Class253,
    Class261,
    Class262,
    Class271,
    Class311,
    Class312,
    Class313,
    Class314,
    Class315,
    Class316,
    Class317,
    Class320,
    Class321,
    Class411,
    Class412,
    Class421,
    Class422,
    Class423,
    Class424,
    Class425,
    Class426,
    Class427,
    Class428,
    Class429,
    Class430,
    Class431,
    Class432,
    Class433,
    Class441,
    Class442,
    Class511,
    Class512,
    Class521,
    Class522,
    Class531,
    Class532,
    Class551,
    Class552,
};
// Sizes the name array: a surplus name fails to compile, while a missing one leaves an empty entry
// that the check in `enum_name` rejects.
inline constexpr std::size_t item_class_count = 76;
inline constexpr std::array<std::string_view, item_class_count> item_class_names = {
    "Class0",   "Class111", "Class112", "Class113", "Class121", "Class122", "Class123", "Class124", "Class131",
    "Class132", "Class133", "Class141", "Class142", "Class143", "Class151", "Class152", "Class153", "Class161",
    "Class162", "Class163", "Class164", "Class165", "Class166", "Class171", "Class172", "Class173", "Class211",
    "Class212", "Class221", "Class222", "Class223", "Class231", "Class232", "Class233", "Class241", "Class242",
    "Class251", "Class252", "Class253", "Class261", "Class262", "Class271", "Class311", "Class312", "Class313",
    "Class314", "Class315", "Class316", "Class317", "Class320", "Class321", "Class411", "Class412", "Class421",
    "Class422", "Class423", "Class424", "Class425", "Class426", "Class427", "Class428", "Class429", "Class430",
    "Class431", "Class432", "Class433", "Class441", "Class442", "Class511", "Class512", "Class521", "Class522",
    "Class531", "Class532", "Class551", "Class552"};
// `enum_name` indexes this span by the enumerator's value, so `Class211` reads entry 26, and a
// value of 76 or more prints "?".
constexpr std::span<const std::string_view> enum_names(ItemClass) noexcept {
    return item_class_names;
}

} // namespace vosk_data
