/*
 * Loads a precompiled chunk into a tree of function prototypes. The header comes first, because it
 * settles the byte order with which everything after it is decoded. Function records are then read
 * recursively in file order, each nested one complete before its parent's instructions, and the
 * finished tree is passed on for verification. All steps share one reader, whose position is the
 * only cursor, so reads cannot be reordered or skipped. The first error ends the load and releases
 * what was built.
 */
#include "src/scripting/lua4/lua4_function.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "src/scripting/lua4/lua4_number_text.hpp"
#include "src/scripting/lua4/lua4_program.hpp"
#include "src/scripting/lua4/lua4_verifier.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client::lua4 {

namespace {

using vosk_core::Error;
using vosk_core::Result;
using vosk_file_readers::VoskFileReader;

// Compared as an integer, so the stored double need not match to its last bit.
constexpr std::int64_t required_test_number = 314159265;

// Little-endian reads that swap when the chunk is big-endian.
struct ChunkReader {
    // Borrowed, not owned: single-byte reads go straight to the same reader and advance the same
    // position.
    VoskFileReader& reader;
    bool big_endian;

    Result<std::uint32_t> u32() {
        VOSK_TRY(const std::uint32_t raw, reader.read_u32());
        return big_endian ? std::byteswap(raw) : raw;
    }

    Result<std::string> string() {
        // The length prefix follows the chunk's byte order, but the characters are bytes and are
        // never swapped.
        VOSK_TRY(const std::uint32_t length, u32());
        VOSK_TRY(std::string text, reader.read_fixed_length_string(length));
        return text;
    }

    // Room for `count` elements of at least `min_bytes` each, never more than the bytes left could
    // hold; a larger count then fails with the end-of-file error while reading.
    template <class T>
    void reserve(std::vector<T>& out, std::uint32_t count, std::size_t min_bytes) const {
        // Counts come from the file and may be absurd: a count of 4,000,000,000 with 100 bytes
        // left and 4 bytes per element reserves only 25 elements. `min_bytes` must not be zero.
        out.reserve(std::min<std::size_t>(count, reader.remaining() / min_bytes));
    }
};

// Reads single bytes until the byte order is known. `big_endian` is written only once the endian
// byte has been accepted.
Result<void> read_header(VoskFileReader& reader, bool& big_endian) {
    VOSK_TRY(const std::uint8_t id, reader.read_u8());
    if (id != 27) {
        return std::unexpected(Error(fmt::format("Expected lua chunk id, found {}", id)));
    }
    VOSK_TRY(const std::string magic, reader.read_fixed_length_string(3));
    if (magic != "Lua") {
        return std::unexpected(Error(fmt::format("Invalid lua magic: {}", magic)));
    }
    VOSK_TRY(const std::uint8_t version, reader.read_u8());
    // 64 is 0x40, the version byte of Lua 4.0.
    if (version != 64) {
        return std::unexpected(Error(fmt::format("Invalid lua version: {}", version)));
    }
    VOSK_TRY(const std::uint8_t endian, reader.read_u8());
    if (endian > 1) {
        return std::unexpected(Error(fmt::format("Invalid lua endian: {}", endian)));
    }
    // The flag is 1 for little-endian and 0 for big-endian.
    big_endian = endian == 0;
    struct SizeCheck {
        std::uint8_t expected;
        const char* message;
    };
    // The entries stand in the order of the header's bytes, since each pass of the loop consumes
    // one.
    static constexpr SizeCheck size_checks[] = {
        {4, "Mismatch sizeof lua int, found: {}"},         {4, "Mismatch sizeof lua size, found: {}"},
        {4, "Mismatch sizeof lua Instruction, found: {}"}, {32, "Mismatch sizeof lua SIZE_INSTRUCTION, found: {}"},
        {6, "Mismatch sizeof lua SIZE_OP, found: {}"},     {9, "Mismatch sizeof lua SIZE_B, found: {}"},
        {8, "Mismatch sizeof lua number, found: {}"},
    };
    for (const SizeCheck& check : size_checks) {
        VOSK_TRY(const std::uint8_t found, reader.read_u8());
        if (found != check.expected) {
            // The format string is picked at run time, so it needs fmt::runtime to get past the
            // compile-time check.
            return std::unexpected(Error(fmt::format(fmt::runtime(check.message), found)));
        }
    }
    // This is the first value wider than a byte, so it shows whether the announced byte order and
    // number format really hold.
    VOSK_TRY(const double number, read_lua_number(reader, big_endian));
    if (vosk_core::saturating_cast<std::int64_t>(number) != required_test_number) {
        return std::unexpected(Error(fmt::format("Failed number check, found value: {}", format_lua4_number(number))));
    }
    return {};
}

// Calls itself for nested prototypes, handing down the byte order and a depth one greater. The
// fields are read in exactly the order in which the chunk stores them.
Result<std::shared_ptr<const Lua4Function>> read_function(VoskFileReader& reader, bool big_endian, std::size_t depth) {
    // Bounds the recursion, so that a deeply nested chunk gives an error instead of exhausting the
    // native stack. The outermost function has depth 0.
    if (depth > vosk_core::limits::lua_nested_prototypes) {
        return std::unexpected(
            Error(fmt::format("Lua functions nested deeper than {}", vosk_core::limits::lua_nested_prototypes)));
    }
    ChunkReader in{reader, big_endian};
    // Mutable only while it is filled; the return converts it to a pointer to const.
    auto function = std::make_shared<Lua4Function>();
    VOSK_TRY(function->source, in.string());
    VOSK_TRY(function->line, in.u32());
    VOSK_TRY(function->num_parameters, in.u32());
    VOSK_TRY(const std::uint8_t var_arg, reader.read_u8());
    function->is_var_arg = var_arg != 0;
    VOSK_TRY(function->max_stack_size, in.u32());

    VOSK_TRY(const std::uint32_t local_count, in.u32());
    // The smallest local is an empty name's 4-byte length plus two 4-byte positions, 12 bytes in
    // all.
    in.reserve(function->local_vars, local_count, 12);
    for (std::uint32_t i = 0; i < local_count; ++i) {
        Lua4LocalVar local;
        VOSK_TRY(local.name, in.string());
        VOSK_TRY(local.start_pc, in.u32());
        VOSK_TRY(local.end_pc, in.u32());
        function->local_vars.push_back(std::move(local));
    }

    VOSK_TRY(const std::uint32_t line_count, in.u32());
    in.reserve(function->line_infos, line_count, 4);
    for (std::uint32_t i = 0; i < line_count; ++i) {
        VOSK_TRY(const std::uint32_t line, in.u32());
        function->line_infos.push_back(line);
    }

    VOSK_TRY(const std::uint32_t string_count, in.u32());
    // An empty string still takes its 4-byte length.
    in.reserve(function->constant_strings, string_count, 4);
    for (std::uint32_t i = 0; i < string_count; ++i) {
        VOSK_TRY(std::string text, in.string());
        function->constant_strings.push_back(std::move(text));
    }

    VOSK_TRY(const std::uint32_t number_count, in.u32());
    in.reserve(function->constant_numbers, number_count, 8);
    for (std::uint32_t i = 0; i < number_count; ++i) {
        VOSK_TRY(const double number, read_lua_number(reader, big_endian));
        function->constant_numbers.push_back(number);
    }

    VOSK_TRY(const std::uint32_t function_count, in.u32());
    // A record holds at least 7 counts and integers and the var-arg byte.
    in.reserve(function->constant_functions, function_count, 33);
    for (std::uint32_t i = 0; i < function_count; ++i) {
        // A failure inside a nested record returns through every enclosing level, dropping their
        // half-filled prototypes.
        VOSK_TRY(auto nested, read_function(reader, big_endian, depth + 1));
        function->constant_functions.push_back(std::move(nested));
    }

    VOSK_TRY(const std::uint32_t code_count, in.u32());
    in.reserve(function->instructions, code_count, 4);
    for (std::uint32_t i = 0; i < code_count; ++i) {
        VOSK_TRY(const std::uint32_t word, in.u32());
        // A word whose opcode number is out of range fails here; operands are decoded but not
        // checked against the tables.
        VOSK_TRY(const Lua4Instruction instruction, Lua4Instruction::from_u32(word));
        function->instructions.push_back(instruction);
    }
    // Must precede the look at the last instruction, because back() is undefined on an empty
    // vector.
    if (function->instructions.empty()) {
        return std::unexpected(Error("Expected function to end with OP_END, instead found: None"));
    }
    if (const Lua4Instruction& last = function->instructions.back(); last.opcode != Lua4Opcode::OP_END) {
        return std::unexpected(
            Error(fmt::format("Expected function to end with OP_END, instead found: Some({})", last)));
    }
    return function;
}

} // namespace

Result<double> read_lua_number(VoskFileReader& reader, bool big_endian) {
    VOSK_TRY(const vosk_file_readers::ByteView bytes, reader.read_fixed_length_bytes(8));
    std::uint64_t raw = 0;
    // Copied rather than cast, as the bytes may be unaligned. The integer takes the host's order,
    // taken to be little-endian, so only a big-endian chunk needs the swap.
    std::memcpy(&raw, bytes.data(), sizeof raw);
    return std::bit_cast<double>(big_endian ? std::byteswap(raw) : raw);
}

Result<std::shared_ptr<const Lua4Function>> read_lua_function(VoskFileReader& reader, bool big_endian) {
    return read_function(reader, big_endian, 0);
}

Result<std::shared_ptr<const Lua4Function>> Lua4Function::from_bytes(vosk_file_readers::ByteView bytes) {
    VoskFileReader reader(bytes);
    bool big_endian = false;
    // Has to run before the function record, which needs the byte order it sets.
    VOSK_CHECK(read_header(reader, big_endian));
    VOSK_TRY(auto main, read_lua_function(reader, big_endian));
    // Runs on the complete tree, before any caller can see it. An error here discards the tree.
    VOSK_CHECK(attach_lua4_programs(*main));
    return main;
}

} // namespace vosk_client::lua4
