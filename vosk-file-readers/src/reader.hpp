#pragma once

// The one little-endian cursor over a game file's bytes that every format reader uses, the
// interface every format implements, and the matching writer.

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <expected>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

static_assert(std::endian::native == std::endian::little, "the readers copy little-endian data as it stands");

// The reader's only failure: fewer bytes remain than a read needs.
struct ReadError {
    enum class Kind { UnexpectedEof };
    Kind kind = Kind::UnexpectedEof;
    friend bool operator==(const ReadError&, const ReadError&) = default;
};

template <class T>
using ReadResult = std::expected<T, ReadError>;

// The value types of the game files, in the files' own units and axes.
template <class T>
struct Vec2 {
    T x{}, y{};
    friend bool operator==(const Vec2&, const Vec2&) = default;
};
template <class T>
struct Vec3 {
    T x{}, y{}, z{};
    friend bool operator==(const Vec3&, const Vec3&) = default;
};
template <class T>
struct Vec4 {
    T x{}, y{}, z{}, w{};
    friend bool operator==(const Vec4&, const Vec4&) = default;
};
template <class T>
struct Quat4 {
    T x{}, y{}, z{}, w{};
    friend bool operator==(const Quat4&, const Quat4&) = default;
};

namespace reader {
// Turns the bytes of a string field into UTF-8 text. Narrow mode: cut at the first NUL; valid UTF-8
// as it stands; else by byte-order mark (UTF-8, UTF-16LE, UTF-16BE); else EUC-KR. Wide mode: cut
// at the first zero pair at an even offset; by byte-order mark, else UTF-16LE. Never fails.
[[nodiscard]] std::string decode_string(ByteView bytes, bool use_wide_strings);
} // namespace reader

// A little-endian value at `offset` of `bytes`, for formats that are read by offsets rather than in
// order (executable headers, icon directories); none when it does not fit.
template <class T>
requires std::is_trivially_copyable_v<T>
[[nodiscard]] std::optional<T> read_at(ByteView bytes, std::uint64_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        return std::nullopt;
    }
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A cursor over bytes it does not own. Format readers may set `position` directly to seek; a
// position past the end makes every read fail. Not thread-safe; one reader per file and thread.
class VoskFileReader {
public:
    ByteView data;
    std::size_t position = 0;
    bool use_wide_strings = false;

    VoskFileReader() = default;
    explicit VoskFileReader(ByteView bytes) : data(bytes) {}

    [[nodiscard]] std::size_t remaining() const noexcept { return position < data.size() ? data.size() - position : 0; }
    // Moves past `n` bytes (padding, unused fields); fails when fewer remain.
    ReadResult<void> skip(std::size_t n) {
        if (n > remaining()) {
            return std::unexpected(ReadError{});
        }
        position += n;
        return {};
    }

    ReadResult<std::int8_t> read_i8() { return read_scalar<std::int8_t>(); }
    ReadResult<std::uint8_t> read_u8() { return read_scalar<std::uint8_t>(); }
    ReadResult<std::int16_t> read_i16() { return read_scalar<std::int16_t>(); }
    ReadResult<std::uint16_t> read_u16() { return read_scalar<std::uint16_t>(); }
    ReadResult<std::int32_t> read_i32() { return read_scalar<std::int32_t>(); }
    ReadResult<std::uint32_t> read_u32() { return read_scalar<std::uint32_t>(); }
    ReadResult<std::int64_t> read_i64() { return read_scalar<std::int64_t>(); }
    ReadResult<std::uint64_t> read_u64() { return read_scalar<std::uint64_t>(); }
    ReadResult<float> read_f32() { return read_scalar<float>(); }
    ReadResult<double> read_f64() { return read_scalar<double>(); }

    // Components in the order named; components read before a failure stay consumed.
    ReadResult<Vec2<float>> read_vector2_f32();
    ReadResult<Vec3<float>> read_vector3_f32();
    ReadResult<Vec4<float>> read_vector4_f32();
    ReadResult<Vec4<std::uint16_t>> read_vector4_u16();
    // Stored w first; gives (x, y, z, w).
    ReadResult<Quat4<float>> read_quat4_wxyz_f32();

    // n elements copied at once (std::array<float, 2|3|4> or std::uint16_t), or UnexpectedEof
    // without moving. The size is checked before anything is allocated.
    template <class E>
    requires std::same_as<E, std::array<float, 2>> || std::same_as<E, std::array<float, 3>> ||
        std::same_as<E, std::array<float, 4>> || std::same_as<E, std::uint16_t>
            ReadResult<std::vector<E>> read_vec(std::size_t n) {
        if (n > remaining() / sizeof(E)) {
            return std::unexpected(ReadError{});
        }
        std::vector<E> out(n);
        if (n != 0) {
            std::memcpy(out.data(), data.data() + position, n * sizeof(E));
        }
        position += n * sizeof(E);
        return out;
    }

    // Views into `data`, valid as long as the data. A length prefix stays consumed when the bytes
    // after it are missing.
    ReadResult<ByteView> read_fixed_length_bytes(std::size_t n);
    ReadResult<ByteView> read_u8_length_bytes();
    ReadResult<ByteView> read_u16_length_bytes();
    ReadResult<ByteView> read_u32_length_bytes();
    // A one- or two-byte length: b0 < 0x80 is the length; else (b0 & 0x7F) | (b1 << 7).
    ReadResult<ByteView> read_variable_length_bytes();
    // Up to the next NUL, which is consumed but not returned; no NUL is UnexpectedEof.
    ReadResult<ByteView> read_null_terminated_bytes();

    // The same fields decoded with `reader::decode_string`; the field's whole size is consumed even
    // when the text ends earlier at a NUL.
    ReadResult<std::string> read_fixed_length_string(std::size_t n) { return decoded(read_fixed_length_bytes(n)); }
    ReadResult<std::string> read_u8_length_string() { return decoded(read_u8_length_bytes()); }
    ReadResult<std::string> read_u16_length_string() { return decoded(read_u16_length_bytes()); }
    ReadResult<std::string> read_u32_length_string() { return decoded(read_u32_length_bytes()); }
    ReadResult<std::string> read_variable_length_string() { return decoded(read_variable_length_bytes()); }
    ReadResult<std::string> read_null_terminated_string() { return decoded(read_null_terminated_bytes()); }

    // position = size + offset; unchanged when that would be negative or overflow.
    void set_position_from_end(std::int64_t offset) noexcept;

private:
    template <class T>
    ReadResult<T> read_scalar() {
        if (remaining() < sizeof(T)) {
            return std::unexpected(ReadError{});
        }
        T value;
        std::memcpy(&value, data.data() + position, sizeof(T));
        position += sizeof(T);
        return value;
    }

    ReadResult<std::string> decoded(ReadResult<ByteView> bytes) const {
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        return reader::decode_string(*bytes, use_wide_strings);
    }
};

// A growable little-endian byte buffer. Writes never fail.
class VoskFileWriter {
public:
    VoskFileWriter() { data_.reserve(0x100000); }

    void write_i8(std::int8_t v) { write_scalar(v); }
    void write_i16(std::int16_t v) { write_scalar(v); }
    void write_i32(std::int32_t v) { write_scalar(v); }
    void write_i64(std::int64_t v) { write_scalar(v); }
    void write_f32(float v) { write_scalar(v); }
    void write_f64(double v) { write_scalar(v); }
    void write_padding(std::size_t n) { data_.insert(data_.end(), n, 0); }
    // A u16 byte count, then the bytes. More than 65,535 bytes is a caller error.
    void write_u16_length_bytes(ByteView bytes);
    // The text encoded as EUC-KR (unmappable characters as HTML decimal references), as u16-length
    // bytes; no NUL.
    void write_u16_length_string(std::string_view text);

    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const noexcept { return data_; }
    [[nodiscard]] std::vector<std::uint8_t> take() && noexcept { return std::move(data_); }

private:
    template <class T>
    void write_scalar(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        data_.insert(data_.end(), raw, raw + sizeof(T));
    }

    std::vector<std::uint8_t> data_;
};

// Every game file format: `read` takes a reader positioned at 0 over the whole file and the
// format's options, and gives the whole record or an error, never a partial record.
template <class T>
concept VoskFile = std::default_initializable<typename T::ReadOptions> &&
    requires(VoskFileReader& reader, const typename T::ReadOptions& options) {
    { T::read(reader, options) } -> std::same_as<vosk_core::Result<T>>;
};

// Formats that can also be written.
template <class T>
concept WritableVoskFile = VoskFile<T> && requires(const T& file, VoskFileWriter& writer) {
    { file.write(writer) } -> std::same_as<vosk_core::Result<void>>;
};

// The options type of formats that have none.
struct NoReadOptions {};

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::ReadError> : fmt::formatter<std::string_view> {
    auto format(const vosk_file_readers::ReadError&, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format("Unexpected end of file", ctx);
    }
};
