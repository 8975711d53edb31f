/*
 * Serialises a described function tree into a Lua 4.0 binary chunk and packs operands into
 * instruction words. The chunk is a 13-byte header, a test number and the main function, whose
 * nested functions are written recursively in the same form. One byte-order setting governs the
 * multi-byte values throughout. Table sizes are taken from the vectors, while the other fields go
 * out as given.
 */
#include "testing/files/lua4_chunk_writer.hpp"

#include <bit>

// GCC 12 at -O3 reports the first insert into the writer's empty vector as an overflow (a known
// false positive of its inlined vector growth).
#pragma GCC diagnostic ignored "-Wstringop-overflow"

namespace vosk_testing_files {

namespace {

// Equals 2^25 - 1. Adding it makes signed operands non-negative in the 26-bit field: -33554431 is
// stored as 0, -1 as 33554430 and 0 as 33554431.
constexpr std::int32_t s_bias = 33554431;

class ChunkWriter {
public:
    explicit ChunkWriter(bool big_endian) : big_endian_(big_endian) {}

    void u32(std::uint32_t v) { out.u32(big_endian_ ? std::byteswap(v) : v); }
    void f64(double v) {
        const auto raw = std::bit_cast<std::uint64_t>(v);
        out.u64(big_endian_ ? std::byteswap(raw) : raw);
    }
    // The stored length includes the closing NUL, so "abc" is written with length 4 and an empty
    // text with length 1.
    void string(const std::string& text) {
        u32(static_cast<std::uint32_t>(text.size() + 1));
        out.null_terminated(text);
    }

    // The field order is the format itself, as nothing in the output labels a section; moving one
    // would make a reader take its bytes for another.
    void function(const Lua4ChunkFunction& f) {
        // An absent source is a bare length 0, which string cannot produce because it would write
        // length 1 and a NUL.
        if (f.source.empty()) {
            u32(0);
        } else {
            string(f.source);
        }
        u32(f.line);
        u32(f.num_parameters);
        out.u8(f.is_var_arg ? 1 : 0);
        u32(f.max_stack_size);
        u32(static_cast<std::uint32_t>(f.locals.size()));
        for (const Lua4ChunkLocal& local : f.locals) {
            string(local.name);
            u32(local.start_pc);
            u32(local.end_pc);
        }
        u32(static_cast<std::uint32_t>(f.line_infos.size()));
        for (const std::uint32_t line : f.line_infos) {
            u32(line);
        }
        u32(static_cast<std::uint32_t>(f.strings.size()));
        for (const std::string& text : f.strings) {
            string(text);
        }
        u32(static_cast<std::uint32_t>(f.numbers.size()));
        for (const double number : f.numbers) {
            f64(number);
        }
        u32(static_cast<std::uint32_t>(f.functions.size()));
        for (const Lua4ChunkFunction& nested : f.functions) {
            function(nested);
        }
        u32(static_cast<std::uint32_t>(f.code.size()));
        for (const std::uint32_t word : f.code) {
            u32(word);
        }
    }

    ByteWriter out;

private:
    bool big_endian_;
};

} // namespace

std::uint32_t lua4_op_none(std::uint32_t opcode) {
    return opcode & 63u;
}

// The opcode takes the low 6 bits and the operand the 26 above: opcode 6 with u 3 gives 6 + 192 =
// 198. Operand bits beyond 26 are shifted out.
std::uint32_t lua4_op_u(std::uint32_t opcode, std::uint32_t u) {
    return (opcode & 63u) | (u << 6);
}

std::uint32_t lua4_op_s(std::uint32_t opcode, std::int32_t s) {
    return lua4_op_u(opcode, static_cast<std::uint32_t>(s + s_bias));
}

// B sits in bits 6 to 14 and A from bit 15 up: opcode 23 with a 1 and b 2 gives 23 + 128 + 32768 =
// 32919. B is cut to 9 bits so that it cannot spill into A.
std::uint32_t lua4_op_ab(std::uint32_t opcode, std::uint32_t a, std::uint32_t b) {
    return (opcode & 63u) | ((b & 511u) << 6) | (a << 15);
}

Bytes write_lua4_chunk(const Lua4ChunkFunction& main, const Lua4ChunkOptions& options) {
    ChunkWriter writer(options.big_endian);
    // The byte-order flag is 1 for little-endian. The size bytes only describe the chunk; changing
    // them does not change the widths that ChunkWriter emits.
    const std::uint8_t header[13] = {options.chunk_id,
                                     'L',
                                     'u',
                                     'a',
                                     options.version,
                                     static_cast<std::uint8_t>(options.big_endian ? 0 : 1),
                                     options.sizes[0],
                                     options.sizes[1],
                                     options.sizes[2],
                                     options.sizes[3],
                                     options.sizes[4],
                                     options.sizes[5],
                                     options.sizes[6]};
    writer.out.bytes(header);
    writer.f64(options.test_number);
    writer.function(main);
    return writer.out.take();
}

} // namespace vosk_testing_files
