#pragma once

// An assembler for precompiled Lua 4.0 chunks: tests and fuzz seeds describe functions instruction
// by instruction and get the chunk bytes the Lua 4.0 compiler would write (32-bit integers, sizes
// and instructions, 64-bit numbers). The description is written as it stands, so a damaged chunk is
// made by describing it (no OP_END, an index outside a table, a bad header byte).

#include <cstdint>
#include <string>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

// Opcode numbers of the instruction word.
namespace lua4_op {
enum : std::uint32_t {
    END,
    RETURN,
    CALL,
    TAILCALL,
    PUSHNIL,
    POP,
    PUSHINT,
    PUSHSTRING,
    PUSHNUM,
    PUSHNEGNUM,
    PUSHUPVALUE,
    GETLOCAL,
    GETGLOBAL,
    GETTABLE,
    GETDOTTED,
    GETINDEXED,
    PUSHSELF,
    CREATETABLE,
    SETLOCAL,
    SETGLOBAL,
    SETTABLE,
    SETLIST,
    SETMAP,
    ADD,
    ADDI,
    SUB,
    MULT,
    DIV,
    POW,
    CONCAT,
    MINUS,
    NOT,
    JMPNE,
    JMPEQ,
    JMPLT,
    JMPLE,
    JMPGT,
    JMPGE,
    JMPT,
    JMPF,
    JMPONT,
    JMPONF,
    JMP,
    PUSHNILJMP,
    FORPREP,
    FORLOOP,
    LFORPREP,
    LFORLOOP,
    CLOSURE,
};
} // namespace lua4_op

// Instruction words: no operand, U (26 bits), S (-33554431..33554432) and A (17 bits) with B (9 bits).
[[nodiscard]] std::uint32_t lua4_op_none(std::uint32_t opcode);
[[nodiscard]] std::uint32_t lua4_op_u(std::uint32_t opcode, std::uint32_t u);
[[nodiscard]] std::uint32_t lua4_op_s(std::uint32_t opcode, std::int32_t s);
[[nodiscard]] std::uint32_t lua4_op_ab(std::uint32_t opcode, std::uint32_t a, std::uint32_t b);

struct Lua4ChunkLocal {
    std::string name{};
    std::uint32_t start_pc = 0;
    std::uint32_t end_pc = 0;
};

struct Lua4ChunkFunction {
    // Written as length n + 1 with a closing NUL, as the compiler does; empty gives length 0.
    std::string source{};
    std::uint32_t line = 0;
    std::uint32_t num_parameters = 0;
    bool is_var_arg = false;
    std::uint32_t max_stack_size = 8;
    std::vector<Lua4ChunkLocal> locals{};
    std::vector<std::uint32_t> line_infos{};
    // Written with a closing NUL (length n + 1), the empty string included.
    std::vector<std::string> strings{};
    std::vector<double> numbers{};
    std::vector<Lua4ChunkFunction> functions{};
    std::vector<std::uint32_t> code{};
};

struct Lua4ChunkOptions {
    bool big_endian = false;
    double test_number = 314159265.358979;
    std::uint8_t chunk_id = 27;
    std::uint8_t version = 64;
    // Written as they stand: int, size, instruction, bits per instruction, opcode bits, B bits, number.
    std::uint8_t sizes[7] = {4, 4, 4, 32, 6, 9, 8};
};

[[nodiscard]] Bytes write_lua4_chunk(const Lua4ChunkFunction& main, const Lua4ChunkOptions& options = {});

} // namespace vosk_testing_files
