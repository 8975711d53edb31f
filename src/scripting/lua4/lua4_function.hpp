#pragma once

// A function prototype of a precompiled Lua 4.0 chunk and the chunk loader. A loaded tree of
// prototypes is immutable and may be shared between threads; nested prototypes are shared by their
// parent and every closure made from them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/scripting/lua4/lua4_instruction.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_client::lua4 {

struct Lua4LocalVar {
    std::string name;
    std::uint32_t start_pc = 0;
    std::uint32_t end_pc = 0;

    friend bool operator==(const Lua4LocalVar&, const Lua4LocalVar&) = default;
};

struct Lua4Program;

struct Lua4Function {
    std::string source;
    std::uint32_t line = 0;
    std::uint32_t num_parameters = 0;
    bool is_var_arg = false;
    std::uint32_t max_stack_size = 0;
    std::vector<Lua4LocalVar> local_vars;
    std::vector<std::uint32_t> line_infos;
    std::vector<std::string> constant_strings;
    std::vector<double> constant_numbers;
    std::vector<std::shared_ptr<const Lua4Function>> constant_functions;
    // The last one is always OP_END in a loaded chunk.
    std::vector<Lua4Instruction> instructions;
    // The register form the interpreter runs, made by `from_bytes` once the prototype is
    // verified. Null for a prototype built in code, which a call verifies first.
    std::shared_ptr<const Lua4Program> program;

    // Loads a whole chunk (32-bit integers, sizes and instructions, 64-bit numbers, either byte
    // order) and verifies every prototype, so that the interpreter never meets an operand outside
    // its tables or stack. Trailing bytes are ignored. Nothing partial is returned on failure.
    [[nodiscard]] static vosk_core::Result<std::shared_ptr<const Lua4Function>>
    from_bytes(vosk_file_readers::ByteView bytes);
};

// One function record, nested records included (at most `lua_nested_prototypes` levels deep).
// Does not verify operands; `from_bytes` does.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const Lua4Function>>
read_lua_function(vosk_file_readers::VoskFileReader& reader, bool big_endian);

// Eight bytes as a double in the given byte order.
[[nodiscard]] vosk_core::Result<double> read_lua_number(vosk_file_readers::VoskFileReader& reader, bool big_endian);

} // namespace vosk_client::lua4
