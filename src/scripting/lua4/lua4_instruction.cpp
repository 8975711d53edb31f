/*
 * Decodes 32-bit instruction words and renders them as text. The opcode sits in the low 6 bits,
 * and its operand kind decides how the remaining 26 are split. Decoding and formatting both ask
 * operand_kind, so the text shows just the fields that decoding filled in.
 */
#include "src/scripting/lua4/lua4_instruction.hpp"

#include <array>

namespace vosk_client::lua4 {

namespace {

// Indexed by the opcode's numeric value, so the order must follow the enum's.
constexpr std::array<std::string_view, lua4_opcode_count> opcode_names = {
    "OP_END",        "OP_RETURN",     "OP_CALL",       "OP_TAILCALL",    "OP_PUSHNIL",  "OP_POP",       "OP_PUSHINT",
    "OP_PUSHSTRING", "OP_PUSHNUM",    "OP_PUSHNEGNUM", "OP_PUSHUPVALUE", "OP_GETLOCAL", "OP_GETGLOBAL", "OP_GETTABLE",
    "OP_GETDOTTED",  "OP_GETINDEXED", "OP_PUSHSELF",   "OP_CREATETABLE", "OP_SETLOCAL", "OP_SETGLOBAL", "OP_SETTABLE",
    "OP_SETLIST",    "OP_SETMAP",     "OP_ADD",        "OP_ADDI",        "OP_SUB",      "OP_MULT",      "OP_DIV",
    "OP_POW",        "OP_CONCAT",     "OP_MINUS",      "OP_NOT",         "OP_JMPNE",    "OP_JMPEQ",     "OP_JMPLT",
    "OP_JMPLE",      "OP_JMPGT",      "OP_JMPGE",      "OP_JMPT",        "OP_JMPF",     "OP_JMPONT",    "OP_JMPONF",
    "OP_JMP",        "OP_PUSHNILJMP", "OP_FORPREP",    "OP_FORLOOP",     "OP_LFORPREP", "OP_LFORLOOP",  "OP_CLOSURE",
};

// This is 2^25 - 1. It is subtracted from an unsigned 26-bit field, giving signed operands from
// -33554431 to 33554432.
constexpr std::int32_t s_bias = 33554431;

} // namespace

Lua4OperandKind operand_kind(Lua4Opcode opcode) noexcept {
    using enum Lua4Opcode;
    switch (opcode) {
    case OP_END:
    case OP_GETTABLE:
    case OP_ADD:
    case OP_SUB:
    case OP_MULT:
    case OP_DIV:
    case OP_POW:
    case OP_MINUS:
    case OP_NOT:
    case OP_PUSHNILJMP:
        return Lua4OperandKind::None;
    case OP_PUSHINT:
    case OP_ADDI:
    case OP_JMPNE:
    case OP_JMPEQ:
    case OP_JMPLT:
    case OP_JMPLE:
    case OP_JMPGT:
    case OP_JMPGE:
    case OP_JMPT:
    case OP_JMPF:
    case OP_JMPONT:
    case OP_JMPONF:
    case OP_JMP:
    case OP_FORPREP:
    case OP_FORLOOP:
    case OP_LFORPREP:
    case OP_LFORLOOP:
        return Lua4OperandKind::S;
    case OP_CALL:
    case OP_TAILCALL:
    case OP_SETTABLE:
    case OP_SETLIST:
    case OP_CLOSURE:
        return Lua4OperandKind::AB;
    // Opcodes not listed above, such as OP_RETURN and OP_GETLOCAL, carry one unsigned operand. A
    // new opcode of another kind needs its own case, or its operand is misread.
    default:
        return Lua4OperandKind::U;
    }
}

std::string_view opcode_name(Lua4Opcode opcode) noexcept {
    const auto index = static_cast<std::size_t>(opcode);
    // The range test lets a value outside the enum be named in a message without reading past the
    // table.
    return index < opcode_names.size() ? opcode_names[index] : std::string_view("OP_INVALID");
}

vosk_core::Result<Lua4Instruction> Lua4Instruction::from_u32(std::uint32_t word) {
    const std::uint32_t number = word & 63u;
    // Six bits can hold numbers beyond the last opcode, so this check comes before the cast.
    if (number >= lua4_opcode_count) {
        return std::unexpected(vosk_core::Error(fmt::format("Invalid instruction opcode {}", number)));
    }
    Lua4Instruction instruction{.opcode = static_cast<Lua4Opcode>(number)};
    const std::uint32_t u = word >> 6;
    switch (operand_kind(instruction.opcode)) {
    case Lua4OperandKind::None:
        // Leftover operand bits are dropped without an error.
        break;
    case Lua4OperandKind::U:
        instruction.u = u;
        break;
    case Lua4OperandKind::S:
        // A stored 33554432 becomes 1, and a stored 33554430 becomes -1. The field has only 26
        // bits, so neither the cast nor the subtraction can overflow.
        instruction.s = static_cast<std::int32_t>(u) - s_bias;
        break;
    case Lua4OperandKind::AB:
        // A takes the top 17 bits and B the 9 below them. The word 65730 is 2 * 32768 + 3 * 64 +
        // 2, so it gives opcode number 2 with A = 2 and B = 3.
        instruction.a = word >> 15;
        instruction.b = u & 511u;
        break;
    }
    return instruction;
}

} // namespace vosk_client::lua4

// The loader's error for a function without a final OP_END prints the offending instruction
// through this.
fmt::format_context::iterator
fmt::formatter<vosk_client::lua4::Lua4Instruction>::format(const vosk_client::lua4::Lua4Instruction& instruction,
                                                           format_context& ctx) const {
    using vosk_client::lua4::Lua4OperandKind;
    const std::string_view name = vosk_client::lua4::opcode_name(instruction.opcode);
    switch (vosk_client::lua4::operand_kind(instruction.opcode)) {
    case Lua4OperandKind::U:
        return fmt::format_to(ctx.out(), "{}({})", name, instruction.u);
    case Lua4OperandKind::S:
        return fmt::format_to(ctx.out(), "{}({})", name, instruction.s);
    case Lua4OperandKind::AB:
        return fmt::format_to(ctx.out(), "{}({}, {})", name, instruction.a, instruction.b);
    case Lua4OperandKind::None:
        break;
    }
    return fmt::format_to(ctx.out(), "{}", name);
}
