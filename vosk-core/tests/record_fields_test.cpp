/*
 * Checks at compile time the helpers that compare a written list of field names with the number of
 * fields a record has. One helper tests a record against a count, the other counts the names in a
 * list turned into text.
 */
#include "vosk-core/src/record_fields.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Cannot be default-constructed; Record holds it in an optional, which can be left empty.
struct Opaque {
    explicit Opaque(int) {}
};

struct Record {
    std::optional<int> id;
    std::string name;
    std::vector<int> values;
    std::variant<int, float> either;
    std::optional<Opaque> opaque;
    bool flag = false;
};

// Its constructor makes it a non-aggregate, so a count of 0 passes although it has one field.
struct WithConstructor {
    explicit WithConstructor(int x) : value(x) {}
    int value;
};

using vosk_core::count_listed;
using vosk_core::has_field_count;

// The checks run in the compiler; the test only states them in one place.
TEST(RecordFields, a_list_names_every_field_only_when_it_is_as_long_as_the_record) {
    static_assert(has_field_count<Record, 6>());
    static_assert(!has_field_count<Record, 5>());
    static_assert(!has_field_count<Record, 7>());
    static_assert(has_field_count<WithConstructor, 0>()); // not checked
}

TEST(RecordFields, counts_the_names_of_a_stringised_list) {
    static_assert(count_listed("") == 0);
    static_assert(count_listed(" ") == 0);
    static_assert(count_listed("a") == 1);
    // Spaces and line breaks around the commas do not change the count.
    static_assert(count_listed("a, b,\n c") == 3);
}

} // namespace
