/*
 * Checks how a Lua value converts to integers, floats and text, when two values compare equal,
 * what their debug text looks like and how closures and user data share ownership. The conversion
 * tests are tables of inputs and expected strings: show() turns a result into its text or the word
 * "error", so one column covers success and failure. The closure tests build values directly and
 * watch their function records through weak pointers, which makes the order of assignments part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "src/scripting/lua4/lua4_value.hpp"

namespace vosk_client::lua4 {
namespace {

Lua4Value num(double n) {
    return Lua4Value::number(n);
}
Lua4Value str(std::string s) {
    return Lua4Value::string(std::move(s));
}

// Success prints the converted value through fmt and failure collapses to "error", whatever the
// reason, so the tables pin that a conversion fails but not its message.
template <class T>
std::string show(const LuaConversion<T>& r) {
    return r ? fmt::format("{}", *r) : "error";
}

TEST(Lua4Value, integer_conversions_follow_their_ranges) {
    struct Case {
        Lua4Value value;
        const char* i32;
        const char* i64;
        const char* usize;
    };
    // Numbers are cut toward zero before the range check: -2147483648.9 becomes -2147483648 and
    // fits i32, and -0.5 becomes 0 and fits usize. A number out of range is an error, while
    // numeric text clamps for the signed types: "3e9" gives 2147483647 as i32. Text for usize must
    // be a plain integer in range, so "3e9" and "1.5" fail there although the signed conversions
    // accept them.
    const Case cases[] = {
        {num(1.9), "1", "1", "1"},
        {num(-1.9), "-1", "-1", "error"},
        {num(-0.5), "0", "0", "0"},
        {num(-1), "-1", "-1", "error"},
        {num(3e9), "error", "3000000000", "3000000000"},
        {num(-2147483648.9), "-2147483648", "-2147483648", "error"},
        {num(2147483648.0), "error", "2147483648", "2147483648"},
        {num(9223372036854775808.0), "error", "error", "9223372036854775808"},
        {num(-9223372036854775808.0), "error", "-9223372036854775808", "error"},
        {num(18446744073709551616.0), "error", "error", "error"},
        {num(std::nan("")), "error", "error", "error"},
        {str("3e9"), "2147483647", "3000000000", "error"},
        {str("-3e9"), "-2147483648", "-3000000000", "error"},
        {str("NaN"), "0", "0", "error"},
        {str("+12"), "12", "12", "12"},
        {str("1.5"), "1", "1", "error"},
        {str("18446744073709551615"), "2147483647", "9223372036854775807", "18446744073709551615"},
        {str("18446744073709551616"), "2147483647", "9223372036854775807", "error"},
        {str("+"), "error", "error", "error"},
        {str(""), "error", "error", "error"},
        {str(" 1"), "error", "error", "error"},
        {str("-1"), "-1", "-1", "error"},
        {Lua4Value(), "error", "error", "error"},
        {Lua4Value::host_closure("f"), "error", "error", "error"},
    };
    for (const Case& c : cases) {
        const std::string label = fmt::format("{}", c.value);
        EXPECT_EQ(show(c.value.to_i32()), c.i32) << label;
        EXPECT_EQ(show(c.value.to_i64()), c.i64) << label;
        EXPECT_EQ(show(c.value.to_usize()), c.usize) << label;
    }
}

TEST(Lua4Value, parses_text_as_a_number) {
    struct Case {
        const char* text;
        const char* value;
    };
    // The whole text must be one decimal number: surrounding spaces, hex, a doubled sign or an
    // exponent without digits are errors. Overflow is not an error, so "1e400" gives inf.
    const Case cases[] = {
        {"12", "12"},    {"-0.25", "-0.25"}, {"+1e3", "1000"},    {"1.", "1"},       {".5", "0.5"},    {"1E-2", "0.01"},
        {"inf", "inf"},  {"-inf", "-inf"},   {"Infinity", "inf"}, {"NaN", "nan"},    {"1e400", "inf"}, {"", "error"},
        {".", "error"},  {" 1", "error"},    {"1 ", "error"},     {"0x10", "error"}, {"--1", "error"}, {"+-1", "error"},
        {"1e", "error"}, {"abc", "error"},   {"nan(1)", "error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(str(c.text).to_f64()), c.value) << c.text;
    }
    // The result prints as a float. Widened back to double it would show the rounding digits of
    // 0.1f instead of "0.1".
    EXPECT_EQ(show(num(0.1).to_f32()), "0.1");
    // A double beyond float range turns into an infinity of the same sign, not an error.
    EXPECT_EQ(show(num(1e300).to_f32()), "inf");
    EXPECT_EQ(show(num(-1e300).to_f32()), "-inf");
    EXPECT_EQ(show(str("2.5").to_f32()), "2.5");
    EXPECT_EQ(show(Lua4Value().to_f64()), "error");
}

TEST(Lua4Value, to_string_gives_plain_decimal_text) {
    struct Case {
        Lua4Value value;
        const char* text;
    };
    // Exponents are written out in full, so 1e20 gives 21 digits and 1.5e-7 gives leading zeros.
    // Nil has no text form and fails.
    const Case cases[] = {
        {num(1), "1"},
        {num(0.25), "0.25"},
        {num(-3), "-3"},
        {num(1e20), "100000000000000000000"},
        {num(1.5e-7), "0.00000015"},
        {num(5), "5"},
        {str("abc"), "abc"},
        {Lua4Value(), "error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(c.value.to_string()), c.text);
    }
}

TEST(Lua4Value, equality_and_debug_text) {
    const Lua4Value user = Lua4Value::user_data(5);
    const Lua4Value host = Lua4Value::host_closure("QF_getQuestVar");
    EXPECT_EQ(Lua4Value(), Lua4Value());
    EXPECT_EQ(num(2), num(2));
    // NaN differs from itself, as in IEEE arithmetic, and a number never equals its own text.
    EXPECT_FALSE(num(std::nan("")) == num(std::nan("")));
    EXPECT_FALSE(num(1) == str("1"));
    EXPECT_EQ(str("ab"), str("ab"));
    // User data, host closures and tables compare unequal even when both sides are the same
    // object, so equality cannot be used to test their identity.
    EXPECT_FALSE(user == user);
    EXPECT_FALSE(host == host);
    EXPECT_FALSE(Lua4Value(Lua4Value::Table{}) == Lua4Value(Lua4Value::Table{}));

    EXPECT_EQ(fmt::format("{}", Lua4Value()), "Nil");
    // Debug text keeps a decimal part, Number(1.0), where to_string gives "1" for the same value.
    EXPECT_EQ(fmt::format("{}", num(1)), "Number(1.0)");
    EXPECT_EQ(fmt::format("{}", num(0.5)), "Number(0.5)");
    EXPECT_EQ(fmt::format("{}", str("a\"b\\\n")), R"(String("a\"b\\\n"))");
    EXPECT_EQ(fmt::format("{}", host), R"(HostClosure("QF_getQuestVar"))");
    EXPECT_EQ(fmt::format("{}", Lua4Value(Lua4Value::Table{})), "Table");
    EXPECT_TRUE(fmt::format("{}", user).starts_with("UserData("));
}

TEST(Lua4Value, closure_debug_text_lists_upvalues_and_stays_bounded) {
    using Closure = Lua4Value::Closure;
    auto function = std::make_shared<const Lua4Function>();
    // The last argument is the nesting level: 1 for a closure over plain values, one more for a
    // closure holding such a closure.
    const Lua4Value small = Closure{function, {num(1), str("a")}, 1};
    EXPECT_EQ(fmt::format("{}", small),
              "Closure(Lua4Function { source: \"\", line: 0, num_parameters: 0, is_var_arg: false, max_stack_size: "
              "0, local_vars: 0, line_infos: 0, constant_strings: 0, constant_numbers: 0, constant_functions: 0, "
              "instructions: 0 }, [Number(1.0), String(\"a\")])");

    // Each level shares the one below twice: a script builds this in a few instructions per level,
    // and its full text doubles with every level.
    Lua4Value nested = num(1);
    // Written out in full, level 16 would repeat Number(1.0) 2^16 = 65536 times, about 720 KB for
    // that alone. The text must stay below 16 KiB and mark the cut with "...".
    for (std::uint32_t level = 1; level <= 16; ++level) {
        nested = Closure{function, {nested, nested}, level};
    }
    const std::string text = fmt::format("{}", nested);
    EXPECT_LT(text.size(), 16u * 1024u);
    EXPECT_TRUE(text.starts_with("Closure(Lua4Function {"));
    EXPECT_NE(text.find("..."), std::string::npos);
}

TEST(Lua4Value, closure_copies_share_one_record_until_the_last_goes) {
    using Closure = Lua4Value::Closure;
    auto inner_function = std::make_shared<const Lua4Function>();
    auto outer_function = std::make_shared<const Lua4Function>();
    // Weak pointers see the functions without keeping them alive. They are taken before the moves
    // below, after which the closures are the sole owners.
    const std::weak_ptr<const Lua4Function> inner_alive = inner_function;
    const std::weak_ptr<const Lua4Function> outer_alive = outer_function;
    Lua4Value slot = Closure{std::move(outer_function), {Closure{std::move(inner_function)}}, 2};
    {
        const Lua4Value copy = slot;
        // The same upvalue address on both sides shows that copying a closure shares its record
        // instead of duplicating it.
        EXPECT_EQ(std::get<Closure>(copy.value).upvalues().data(), std::get<Closure>(slot.value).upvalues().data());
        // Both sides already share one record, so the assignment must not drop it on the way.
        slot = copy;
    }
    ASSERT_FALSE(outer_alive.expired());
    // The upvalue assigned over the only closure holding it: the outer record goes, the inner stays.
    slot = std::get<Closure>(slot.value).upvalues()[0];
    // The assigned value lived inside the record that the assignment released, so the inner
    // closure had to be secured before the outer one was let go.
    EXPECT_TRUE(outer_alive.expired());
    ASSERT_FALSE(inner_alive.expired());
    EXPECT_EQ(std::get<Closure>(slot.value).function(), inner_alive.lock().get());
    Lua4Value moved = std::move(slot);
    // Assigning to the moved-from value must not release the record that now belongs to moved.
    slot = Lua4Value();
    EXPECT_FALSE(inner_alive.expired());
    moved = Lua4Value();
    EXPECT_TRUE(inner_alive.expired());
}

TEST(Lua4Value, user_data_is_recovered_only_as_its_exact_type) {
    struct Owner {
        int id = 0;
    };
    const Lua4Value value = Lua4Value::user_data(Owner{7});
    const Lua4Value copy = value;
    ASSERT_NE(copy.to_user_type<Owner>(), nullptr);
    // Equal pointers mean that a copy refers to the same stored object.
    EXPECT_EQ(copy.to_user_type<Owner>(), value.to_user_type<Owner>());
    EXPECT_EQ(copy.to_user_type<Owner>()->id, 7);
    // Owner holds nothing but an int, yet asking for int gives null: the stored type decides, not
    // the layout.
    EXPECT_EQ(copy.to_user_type<int>(), nullptr);
    EXPECT_EQ(num(7).to_user_type<Owner>(), nullptr);
}

} // namespace
} // namespace vosk_client::lua4
