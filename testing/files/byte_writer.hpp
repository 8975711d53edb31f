#pragma once

// Little-endian byte builders for test fixtures and fuzz seeds.
//
// The pattern every format's fixture writer follows: `testing/files/<format>_writer.hpp` holds a
// plain description of the file (usually the reader's own record type) and a function
// `write_<format>(const Record&, options) -> std::vector<std::uint8_t>` built on `ByteWriter`,
// whose options can damage the output on purpose (a count larger than the data, a cut-off last
// entry, a bad magic). Tests and fuzz seeds build their files through these writers, never from
// files on disk.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vosk_testing_files {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t v) { return raw(v); }
    ByteWriter& i8(std::int8_t v) { return raw(v); }
    ByteWriter& u16(std::uint16_t v) { return raw(v); }
    ByteWriter& i16(std::int16_t v) { return raw(v); }
    ByteWriter& u32(std::uint32_t v) { return raw(v); }
    ByteWriter& i32(std::int32_t v) { return raw(v); }
    ByteWriter& u64(std::uint64_t v) { return raw(v); }
    ByteWriter& i64(std::int64_t v) { return raw(v); }
    ByteWriter& f32(float v) { return raw(v); }
    ByteWriter& f64(double v) { return raw(v); }
    ByteWriter& vec2(float x, float y) { return f32(x).f32(y); }
    ByteWriter& vec3(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    ByteWriter& vec4(float x, float y, float z, float w) { return f32(x).f32(y).f32(z).f32(w); }

    ByteWriter& bytes(std::span<const std::uint8_t> b) {
        data_.insert(data_.end(), b.begin(), b.end());
        return *this;
    }
    ByteWriter& bytes(std::string_view b) {
        data_.insert(data_.end(), b.begin(), b.end());
        return *this;
    }
    ByteWriter& zeros(std::size_t n) {
        data_.insert(data_.end(), n, 0);
        return *this;
    }
    // `text` cut or padded with NULs to exactly n bytes.
    ByteWriter& fixed_string(std::string_view text, std::size_t n) {
        bytes(text.substr(0, n));
        return zeros(n > text.size() ? n - text.size() : 0);
    }
    ByteWriter& null_terminated(std::string_view text) { return bytes(text).u8(0); }
    ByteWriter& u8_string(std::string_view text) { return u8(static_cast<std::uint8_t>(text.size())).bytes(text); }
    ByteWriter& u16_string(std::string_view text) { return u16(static_cast<std::uint16_t>(text.size())).bytes(text); }
    ByteWriter& u32_string(std::string_view text) { return u32(static_cast<std::uint32_t>(text.size())).bytes(text); }
    // The one- or two-byte length prefix: < 0x80 in one byte, else (n & 0x7F) | 0x80 then n >> 7.
    ByteWriter& variable_string(std::string_view text) {
        if (text.size() < 0x80) {
            u8(static_cast<std::uint8_t>(text.size()));
        } else {
            u8(static_cast<std::uint8_t>((text.size() & 0x7F) | 0x80)).u8(static_cast<std::uint8_t>(text.size() >> 7));
        }
        return bytes(text);
    }

    // Overwrites a value written earlier (offsets and counts known only later).
    ByteWriter& patch_u32(std::size_t offset, std::uint32_t v) {
        std::memcpy(data_.data() + offset, &v, sizeof v);
        return *this;
    }

    [[nodiscard]] std::size_t size() const noexcept { return data_.size(); }
    [[nodiscard]] const Bytes& data() const noexcept { return data_; }
    // Moves the bytes out; the writer is empty afterwards.
    [[nodiscard]] Bytes take() noexcept { return std::move(data_); }

private:
    template <class T>
    ByteWriter& raw(T v) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        data_.insert(data_.end(), b, b + sizeof(T));
        return *this;
    }

    Bytes data_;
};

} // namespace vosk_testing_files
