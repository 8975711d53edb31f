/*
 * Checks how a 32-bit instruction word is split into an opcode and operands, and how the result is
 * printed. The low 6 bits are the opcode, which decides whether the upper 26 bits are read as one
 * unsigned value, one signed value, a pair, or not at all.
 */
#include <gtest/gtest.h>

#include "src/scripting/lua4/lua4_instruction.hpp"

namespace vosk_client::lua4 {
namespace {

using enum Lua4Opcode;

TEST(Lua4Instruction, decodes_operands_by_opcode_kind) {
    struct Case {
        std::uint32_t word;
        Lua4Instruction expected;
        const char* text;
    };
    // A signed operand is the upper 26 bits minus 33554431: 33554430 gives -1 and 0 gives
    // -33554431. In a pair, b is the 9 bits above the opcode and a the top 17, so the limits are
    // 511 and 131071. OP_ADD drops its operand bits even when all are set.
    const Case cases[] = {
        {0, {.opcode = OP_END}, "OP_END"},
        {12 | (3u << 6), {.opcode = OP_GETGLOBAL, .u = 3}, "OP_GETGLOBAL(3)"},
        {6 | (33554430u << 6), {.opcode = OP_PUSHINT, .s = -1}, "OP_PUSHINT(-1)"},
        {2 | (1u << 6) | (2u << 15), {.opcode = OP_CALL, .a = 2, .b = 1}, "OP_CALL(2, 1)"},
        {42, {.opcode = OP_JMP, .s = -33554431}, "OP_JMP(-33554431)"},
        {42 | (0x1FFFFFFu << 6), {.opcode = OP_JMP, .s = 0}, "OP_JMP(0)"},
        {42 | 0xFFFFFFC0u, {.opcode = OP_JMP, .s = 33554432}, "OP_JMP(33554432)"},
        {1 | 0xFFFFFFC0u, {.opcode = OP_RETURN, .u = 67108863}, "OP_RETURN(67108863)"},
        {48 | 0xFFFFFFC0u, {.opcode = OP_CLOSURE, .a = 131071, .b = 511}, "OP_CLOSURE(131071, 511)"},
        {23 | 0xFFFFFFC0u, {.opcode = OP_ADD}, "OP_ADD"},
        {47, {.opcode = OP_LFORLOOP, .s = -33554431}, "OP_LFORLOOP(-33554431)"},
    };
    for (const Case& c : cases) {
        auto decoded = Lua4Instruction::from_u32(c.word);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(*decoded, c.expected) << c.text;
        EXPECT_EQ(fmt::format("{}", *decoded), c.text);
    }
}

TEST(Lua4Instruction, rejects_opcodes_above_48) {
    // Six bits can hold up to 63, so 49 to 63 are the values left to refuse. The nonzero operand
    // shows that the message names the opcode alone.
    for (std::uint32_t opcode = 49; opcode < 64; ++opcode) {
        auto decoded = Lua4Instruction::from_u32(opcode | (7u << 6));
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().message(), fmt::format("Invalid instruction opcode {}", opcode));
    }
}

} // namespace
} // namespace vosk_client::lua4
