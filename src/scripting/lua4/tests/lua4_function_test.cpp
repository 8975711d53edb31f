/*
 * Checks how Lua4Function::from_bytes reads binary Lua 4 chunks. The tests describe a function as
 * a Lua4ChunkFunction, let write_lua4_chunk turn it into bytes, damage those bytes or the header
 * options where needed, and load the result. Good chunks are compared field by field, bad ones by
 * their exact error message. The rejection tests start from the smallest loadable function, so
 * that a single deviation decides the outcome.
 */
#include <gtest/gtest.h>

#include "src/scripting/lua4/lua4_function.hpp"
#include "testing/files/lua4_chunk_writer.hpp"
#include "vosk-core/src/limits.hpp"

namespace vosk_client::lua4 {
namespace {

using namespace vosk_testing_files;
using enum Lua4Opcode;

// A main function with one nested function and at least one entry in every list, so a reader that
// skips or misorders a list shows up in expect_sample. Any change here must be repeated there.
Lua4ChunkFunction sample_function() {
    Lua4ChunkFunction nested{.source = "@inner", .line = 3, .num_parameters = 1, .max_stack_size = 2};
    nested.code = {lua4_op_u(lua4_op::RETURN, 1), lua4_op_none(lua4_op::END)};
    Lua4ChunkFunction main{.source = "@script.lua", .line = 0, .is_var_arg = true, .max_stack_size = 3};
    main.locals = {{"x", 1, 4}};
    // The largest 32-bit value shows that line numbers are kept unsigned and whole.
    main.line_infos = {1, 2, 0xFFFFFFFF};
    main.strings = {"Greet", ""};
    // -1e300 is far outside the range of a float, so it survives only if numbers stay doubles.
    main.numbers = {2.5, -1e300};
    main.functions = {nested};
    main.code = {lua4_op_ab(lua4_op::CLOSURE, 0, 0), lua4_op_u(lua4_op::SETGLOBAL, 0), lua4_op_s(lua4_op::PUSHINT, -7),
                 lua4_op_none(lua4_op::END)};
    return main;
}

// A failed ASSERT leaves only this helper, not the calling test; the size check has to come before
// the nested function is indexed.
void expect_sample(const Lua4Function& f) {
    EXPECT_EQ(f.source, "@script.lua");
    EXPECT_TRUE(f.is_var_arg);
    EXPECT_EQ(f.max_stack_size, 3u);
    EXPECT_EQ(f.local_vars, (std::vector<Lua4LocalVar>{{"x", 1, 4}}));
    EXPECT_EQ(f.line_infos, (std::vector<std::uint32_t>{1, 2, 0xFFFFFFFF}));
    EXPECT_EQ(f.constant_strings, (std::vector<std::string>{"Greet", ""}));
    EXPECT_EQ(f.constant_numbers, (std::vector<double>{2.5, -1e300}));
    ASSERT_EQ(f.constant_functions.size(), 1u);
    const Lua4Function& nested = *f.constant_functions[0];
    EXPECT_EQ(nested.source, "@inner");
    EXPECT_EQ(nested.line, 3u);
    EXPECT_EQ(nested.num_parameters, 1u);
    EXPECT_EQ(nested.instructions, (std::vector<Lua4Instruction>{{.opcode = OP_RETURN, .u = 1}, {.opcode = OP_END}}));
    // Operands not named here must compare equal to their defaults, which is how the zero operands
    // of OP_CLOSURE and OP_SETGLOBAL are checked.
    EXPECT_EQ(
        f.instructions,
        (std::vector<Lua4Instruction>{
            {.opcode = OP_CLOSURE}, {.opcode = OP_SETGLOBAL}, {.opcode = OP_PUSHINT, .s = -7}, {.opcode = OP_END}}));
}

// The same function is written in both byte orders and must load to equal values, so the order
// given in the header has to govern every multi-byte field.
TEST(Lua4Function, loads_every_field_in_either_byte_order) {
    for (const bool big_endian : {false, true}) {
        const Bytes bytes = write_lua4_chunk(sample_function(), {.big_endian = big_endian});
        auto loaded = Lua4Function::from_bytes(bytes);
        ASSERT_TRUE(loaded) << loaded.error().full_text();
        expect_sample(**loaded);
    }
}

TEST(Lua4Function, ignores_bytes_after_the_main_function) {
    Bytes bytes = write_lua4_chunk(sample_function());
    bytes.insert(bytes.end(), {0xFF, 0x00, 0x13});
    auto loaded = Lua4Function::from_bytes(bytes);
    ASSERT_TRUE(loaded) << loaded.error().full_text();
    expect_sample(**loaded);
}

// The smallest function that loads: its code is the closing OP_END alone, and its lists are left
// empty.
Lua4ChunkFunction minimal() {
    Lua4ChunkFunction f;
    f.code = {lua4_op_none(lua4_op::END)};
    return f;
}

// A case changes the header through the writer's options, or overwrites one byte afterwards for
// fields set by patching. Offset 2 is the middle letter of the magic, so writing 'U' there gives
// "LUa", and offset 5 is the byte order flag. Versions are printed in decimal, hence 80 for 0x50.
TEST(Lua4Function, rejects_each_bad_header_field_with_its_message) {
    struct Case {
        Lua4ChunkOptions options;
        std::size_t patch_offset;
        std::uint8_t patch_value;
        const char* message;
    };
    // A marker for cases without a patch; it lies far past the end of the small chunk, so it
    // cannot be mistaken for a real offset.
    const std::size_t no_patch = 0xFFFF;
    const Case cases[] = {
        {{.chunk_id = 26}, no_patch, 0, "Expected lua chunk id, found 26"},
        {{}, 2, 'U', "Invalid lua magic: LUa"},
        {{.version = 0x50}, no_patch, 0, "Invalid lua version: 80"},
        {{}, 5, 2, "Invalid lua endian: 2"},
        {{.sizes = {8, 4, 4, 32, 6, 9, 8}}, no_patch, 0, "Mismatch sizeof lua int, found: 8"},
        {{.sizes = {4, 8, 4, 32, 6, 9, 8}}, no_patch, 0, "Mismatch sizeof lua size, found: 8"},
        {{.sizes = {4, 4, 2, 32, 6, 9, 8}}, no_patch, 0, "Mismatch sizeof lua Instruction, found: 2"},
        {{.sizes = {4, 4, 4, 16, 6, 9, 8}}, no_patch, 0, "Mismatch sizeof lua SIZE_INSTRUCTION, found: 16"},
        {{.sizes = {4, 4, 4, 32, 7, 9, 8}}, no_patch, 0, "Mismatch sizeof lua SIZE_OP, found: 7"},
        {{.sizes = {4, 4, 4, 32, 6, 8, 8}}, no_patch, 0, "Mismatch sizeof lua SIZE_B, found: 8"},
        {{.sizes = {4, 4, 4, 32, 6, 9, 4}}, no_patch, 0, "Mismatch sizeof lua number, found: 4"},
        // Only the first failed check is reported.
        {{.sizes = {5, 5, 4, 32, 6, 9, 4}}, no_patch, 0, "Mismatch sizeof lua int, found: 5"},
        {{.test_number = 314159266.0}, no_patch, 0, "Failed number check, found value: 314159266"},
        {{.test_number = 314159264.9}, no_patch, 0, "Failed number check, found value: 314159264.9"},
        {{.test_number = 1e20}, no_patch, 0, "Failed number check, found value: 100000000000000000000"},
    };
    for (const Case& c : cases) {
        Bytes bytes = write_lua4_chunk(minimal(), c.options);
        if (c.patch_offset != no_patch) {
            bytes[c.patch_offset] = c.patch_value;
        }
        auto loaded = Lua4Function::from_bytes(bytes);
        ASSERT_FALSE(loaded) << c.message;
        EXPECT_EQ(loaded.error().message(), c.message);
    }
}

// The fraction is dropped before comparing: 314159265.999 becomes 314159265 and passes, while
// 314159264.9 in the test above becomes 314159264 and fails.
TEST(Lua4Function, accepts_test_numbers_that_truncate_to_the_required_value) {
    for (const double number : {314159265.0, 314159265.358979, 314159265.999}) {
        EXPECT_TRUE(Lua4Function::from_bytes(write_lua4_chunk(minimal(), {.test_number = number}))) << number;
        EXPECT_TRUE(Lua4Function::from_bytes(write_lua4_chunk(minimal(), {.big_endian = true, .test_number = number})));
    }
}

// Empty code reports None, and code that ends in another instruction reports that instruction.
TEST(Lua4Function, requires_op_end_as_the_last_instruction) {
    Lua4ChunkFunction empty = minimal();
    empty.code.clear();
    auto loaded = Lua4Function::from_bytes(write_lua4_chunk(empty));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "Expected function to end with OP_END, instead found: None");

    Lua4ChunkFunction returns = minimal();
    returns.code = {lua4_op_u(lua4_op::RETURN, 0)};
    loaded = Lua4Function::from_bytes(write_lua4_chunk(returns));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "Expected function to end with OP_END, instead found: Some(OP_RETURN(0))");

    // Also in a nested function.
    Lua4ChunkFunction parent = minimal();
    // The parent itself ends in OP_END, so the error can only come from the nested record.
    parent.functions = {returns};
    loaded = Lua4Function::from_bytes(write_lua4_chunk(parent));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "Expected function to end with OP_END, instead found: Some(OP_RETURN(0))");
}

TEST(Lua4Function, rejects_an_invalid_opcode_in_an_otherwise_valid_chunk) {
    Lua4ChunkFunction f = minimal();
    // The bad word goes in front, leaving OP_END last, so the check on the final instruction
    // cannot be what fails.
    f.code.insert(f.code.begin(), 49);
    auto loaded = Lua4Function::from_bytes(write_lua4_chunk(f));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "Invalid instruction opcode 49");
}

TEST(Lua4Function, cuts_strings_at_their_first_nul) {
    Lua4ChunkFunction f = minimal();
    // The explicit length of 5 keeps the NUL and "cd" in the string; without it the constructor
    // would stop at the NUL and the test would prove nothing.
    f.strings = {"abc", std::string("ab\0cd", 5)};
    auto loaded = Lua4Function::from_bytes(write_lua4_chunk(f));
    ASSERT_TRUE(loaded) << loaded.error().full_text();
    EXPECT_EQ((*loaded)->constant_strings, (std::vector<std::string>{"abc", "ab"}));
}

// Cuts the chunk at each length from 0 to one byte short of complete. A cut must not surface as
// another error, such as a failed header check or a missing OP_END.
TEST(Lua4Function, every_truncation_is_an_end_of_file_error) {
    const Bytes bytes = write_lua4_chunk(sample_function(), {.big_endian = true});
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        auto loaded = Lua4Function::from_bytes(std::span(bytes.data(), size));
        ASSERT_FALSE(loaded) << size;
        EXPECT_EQ(loaded.error().message(), "Unexpected end of file") << size;
    }
}

TEST(Lua4Function, huge_counts_fail_without_reserving_them) {
    // The header is 21 bytes; the main record's source length comes first, then line, parameters,
    // the var-arg byte and the stack size; the local variable count is at offset 38.
    for (const std::size_t offset : {21u, 38u, 42u, 46u, 50u, 54u, 58u}) {
        // The source and lists ahead of the code are empty and take up just their four-byte
        // counts, which is why the offsets from 38 to 58 are four apart. Each is overwritten in
        // turn with 4294967280, and the loader has to run out of input rather than allocate for
        // that count.
        Bytes bytes = write_lua4_chunk(minimal());
        ASSERT_GE(bytes.size(), offset + 4);
        ByteWriter patched;
        patched.bytes(bytes);
        Bytes damaged = patched.patch_u32(offset, 0xFFFFFFF0u).take();
        auto loaded = Lua4Function::from_bytes(damaged);
        ASSERT_FALSE(loaded) << offset;
        EXPECT_EQ(loaded.error().message(), "Unexpected end of file") << offset;
    }
}

TEST(Lua4Function, limits_the_nesting_of_function_records) {
    // Wraps a minimal function in the given number of parents, so the chunk holds levels + 1
    // records, one inside the other. With the limit at 64, 64 levels below the main function load
    // and 65 are refused.
    const auto nested_chain = [](std::size_t levels) {
        Lua4ChunkFunction f = minimal();
        for (std::size_t i = 0; i < levels; ++i) {
            Lua4ChunkFunction parent = minimal();
            parent.functions = {std::move(f)};
            f = std::move(parent);
        }
        return write_lua4_chunk(f);
    };
    EXPECT_TRUE(Lua4Function::from_bytes(nested_chain(vosk_core::limits::lua_nested_prototypes)));
    auto loaded = Lua4Function::from_bytes(nested_chain(vosk_core::limits::lua_nested_prototypes + 1));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "Lua functions nested deeper than 64");
}

} // namespace
} // namespace vosk_client::lua4
