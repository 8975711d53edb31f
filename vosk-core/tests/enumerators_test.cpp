/*
 * Checks at compile time that enumerator names can be read from the enumeration itself and that
 * hand-written name tables and counts can be held against it. Three small enumerations cover a
 * fixed underlying type, an unscoped one and one in a nested namespace. A wrong result stops the
 * build, so nothing is left to compare when the tests run.
 */
#include "vosk-core/src/enumerators.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

namespace {

enum class Weather : std::uint8_t { Clear, Rain, Snow };
enum Plain { First, Second };
namespace inner {
enum class Nested { Only };
} // namespace inner

using vosk_core::enumerator_name;
using vosk_core::has_enumerator_count;
using vosk_core::names_every_enumerator;

// The checks run in the compiler; the test only states them in one place.
TEST(Enumerators, name_each_enumerator_and_no_other_value) {
    static_assert(enumerator_name<Weather::Clear>() == "Clear");
    static_assert(enumerator_name<Weather::Snow>() == "Snow");
    // The value 3 is one past Snow. The cast is valid because the underlying type is fixed, and
    // the name comes back empty.
    static_assert(enumerator_name<static_cast<Weather>(3)>().empty());
    static_assert(enumerator_name<Second>() == "Second");
    // Neither the namespace nor the enumeration is part of the name.
    static_assert(enumerator_name<inner::Nested::Only>() == "Only");
    static_assert(enumerator_name<static_cast<inner::Nested>(-1)>().empty());
}

TEST(Enumerators, a_table_covers_an_enumeration_only_whole_in_order_and_as_spelt) {
    constexpr std::array<std::string_view, 3> names = {"Clear", "Rain", "Snow"};
    static_assert(names_every_enumerator<Weather, 3>(names));
    constexpr std::array<std::string_view, 2> short_of_one = {"Clear", "Rain"};
    // A correct beginning is not enough: the missing Snow makes the table fail.
    static_assert(!names_every_enumerator<Weather, 2>(short_of_one));
    constexpr std::array<std::string_view, 4> one_too_many = {"Clear", "Rain", "Snow", "Hail"};
    static_assert(!names_every_enumerator<Weather, 4>(one_too_many));
    constexpr std::array<std::string_view, 3> swapped = {"Clear", "Snow", "Rain"};
    // All three names are present, but positions 1 and 2 disagree with the enumerators' order.
    static_assert(!names_every_enumerator<Weather, 3>(swapped));
    constexpr std::array<std::string_view, 3> misspelt = {"Clear", "Rian", "Snow"};
    static_assert(!names_every_enumerator<Weather, 3>(misspelt));

    static_assert(has_enumerator_count<Weather, 3>());
    static_assert(!has_enumerator_count<Weather, 2>());
    static_assert(!has_enumerator_count<Weather, 4>());
    static_assert(!has_enumerator_count<Weather, 0>());
}

} // namespace
