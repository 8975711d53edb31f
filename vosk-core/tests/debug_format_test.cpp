/*
 * Checks the text that the debug formatting macros give to records. The sample types sit in a
 * named namespace and are registered at global scope by qualified name; the test then formats a
 * filled record and a default one with fmt and compares the whole string.
 */
#include "vosk-core/src/debug_format.hpp"

#include <gtest/gtest.h>

namespace debug_format_test {

struct Inner {
    int id = 0;
};
struct Empty {};
struct Record {
    std::string name;
    std::optional<Inner> inner;
    std::vector<int> values;
    bool flag = false;
    std::variant<Empty, Inner> choice;
    std::optional<float> missing;
};

} // namespace debug_format_test

VOSK_DEBUG_FORMAT(debug_format_test::Inner, "Inner", id)
VOSK_DEBUG_FORMAT_UNIT(debug_format_test::Empty, "Empty")
VOSK_DEBUG_FORMAT(debug_format_test::Record, "Record", name, inner, values, flag, choice, missing)

namespace {

TEST(DebugFormat, records_print_their_name_and_fields_in_order) {
    const debug_format_test::Record record{"a \"b\"", debug_format_test::Inner{7}, {1, 2},
                                           true,      debug_format_test::Inner{3}, std::nullopt};
    // A filled optional is wrapped in Some(...), but a variant prints just the alternative it
    // holds.
    EXPECT_EQ(fmt::format("{}", record),
              "Record { name: \"a \\\"b\\\"\", inner: Some(Inner { id: 7 }), values: [1, 2], "
              "flag: true, choice: Inner { id: 3 }, missing: None }");
    // A default-constructed variant holds its first alternative, so choice prints as Empty.
    EXPECT_EQ(fmt::format("{}", debug_format_test::Record{}),
              "Record { name: \"\", inner: None, values: [], flag: false, choice: Empty, missing: None }");
}

} // namespace
