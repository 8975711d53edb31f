#pragma once

// One decoded instruction of a precompiled Lua 4.0 chunk. Decoding happens once at load time; the
// interpreter switches on `opcode` and reads the operand fields that the opcode has.

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

#include "vosk-core/src/enumerators.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client::lua4 {

// The number of each opcode is its value in the instruction word.
enum class Lua4Opcode : std::uint8_t {
    OP_END,
    OP_RETURN,
    OP_CALL,
    OP_TAILCALL,
    OP_PUSHNIL,
    OP_POP,
    OP_PUSHINT,
    OP_PUSHSTRING,
    OP_PUSHNUM,
    OP_PUSHNEGNUM,
    OP_PUSHUPVALUE,
    OP_GETLOCAL,
    OP_GETGLOBAL,
    OP_GETTABLE,
    OP_GETDOTTED,
    OP_GETINDEXED,
    OP_PUSHSELF,
    OP_CREATETABLE,
    OP_SETLOCAL,
    OP_SETGLOBAL,
    OP_SETTABLE,
    OP_SETLIST,
    OP_SETMAP,
    OP_ADD,
    OP_ADDI,
    OP_SUB,
    OP_MULT,
    OP_DIV,
    OP_POW,
    OP_CONCAT,
    OP_MINUS,
    OP_NOT,
    OP_JMPNE,
    OP_JMPEQ,
    OP_JMPLT,
    OP_JMPLE,
    OP_JMPGT,
    OP_JMPGE,
    OP_JMPT,
    OP_JMPF,
    OP_JMPONT,
    OP_JMPONF,
    OP_JMP,
    OP_PUSHNILJMP,
    OP_FORPREP,
    OP_FORLOOP,
    OP_LFORPREP,
    OP_LFORLOOP,
    OP_CLOSURE,
};

inline constexpr unsigned lua4_opcode_count = 49;
static_assert(vosk_core::has_enumerator_count<Lua4Opcode, lua4_opcode_count>());

// Which operand fields an opcode carries.
enum class Lua4OperandKind : std::uint8_t { None, U, S, AB };

[[nodiscard]] Lua4OperandKind operand_kind(Lua4Opcode opcode) noexcept;
[[nodiscard]] std::string_view opcode_name(Lua4Opcode opcode) noexcept;

// Fields that the opcode does not carry are zero, so two instructions compare equal exactly when
// they decode from the same word.
struct Lua4Instruction {
    Lua4Opcode opcode = Lua4Opcode::OP_END;
    std::uint32_t u = 0; // 26 bits
    std::int32_t s = 0;  // U - 33554431
    std::uint32_t a = 0; // 17 bits
    std::uint32_t b = 0; // 9 bits

    // Fails for opcodes 49 to 63.
    [[nodiscard]] static vosk_core::Result<Lua4Instruction> from_u32(std::uint32_t word);

    friend bool operator==(const Lua4Instruction&, const Lua4Instruction&) = default;
};

} // namespace vosk_client::lua4

// OP_END, OP_GETGLOBAL(3), OP_PUSHINT(-1), OP_CALL(2, 1).
template <>
struct fmt::formatter<vosk_client::lua4::Lua4Instruction> : fmt::formatter<std::string_view> {
    format_context::iterator format(const vosk_client::lua4::Lua4Instruction& instruction, format_context& ctx) const;
};
