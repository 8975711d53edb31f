#pragma once

// One protocol packet (command and payload, head removed), the cursor that packet decoders read
// with and the builder that encoders write into. Packets are immutable and may cross threads;
// readers and writers belong to one thread.

#include <cstdint>
#include <cstring>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace vosk_network_common {

using PacketBytes = std::span<const std::uint8_t>;

// A packet parse error.
enum class PacketError {
    UnexpectedEof,
    InvalidPacket,
};

template <class T>
using PacketResult = std::expected<T, PacketError>;

class PacketWriter;

struct Packet {
    std::uint16_t command = 0;
    // Shared and never modified: copies of a packet share the payload.
    std::shared_ptr<const std::vector<std::uint8_t>> data;

    static Packet with_data(std::uint16_t command, std::vector<std::uint8_t> payload) {
        return Packet{command, std::make_shared<const std::vector<std::uint8_t>>(std::move(payload))};
    }
    Packet() = default;
    Packet(std::uint16_t command_, std::shared_ptr<const std::vector<std::uint8_t>> data_)
        : command(command_), data(std::move(data_)) {}
    Packet(PacketWriter&& writer); // NOLINT: a finished writer converts into its packet

    [[nodiscard]] PacketBytes payload() const noexcept { return data ? PacketBytes(*data) : PacketBytes(); }
};

// Little-endian cursor over a packet's payload. A failed read leaves the position where it was,
// except where a method says otherwise.
class PacketReader {
public:
    explicit PacketReader(const Packet& packet) : data_(packet.payload()) {}
    explicit PacketReader(PacketBytes data) : data_(data) {}

    [[nodiscard]] std::size_t position() const noexcept { return position_; }
    [[nodiscard]] std::size_t remaining() const noexcept { return data_.size() - position_; }

    PacketResult<std::uint8_t> read_u8() { return read_scalar<std::uint8_t>(); }
    PacketResult<std::int8_t> read_i8() { return read_scalar<std::int8_t>(); }
    PacketResult<std::uint16_t> read_u16() { return read_scalar<std::uint16_t>(); }
    PacketResult<std::int16_t> read_i16() { return read_scalar<std::int16_t>(); }
    PacketResult<std::uint32_t> read_u32() { return read_scalar<std::uint32_t>(); }
    PacketResult<std::int32_t> read_i32() { return read_scalar<std::int32_t>(); }
    PacketResult<std::uint64_t> read_u64() { return read_scalar<std::uint64_t>(); }
    PacketResult<std::int64_t> read_i64() { return read_scalar<std::int64_t>(); }
    PacketResult<float> read_f32() { return read_scalar<float>(); }

    // 0 is InvalidPacket, after the two bytes were consumed.
    PacketResult<std::uint16_t> read_nonzero_u16();
    PacketResult<PacketBytes> read_fixed_length_bytes(std::size_t n);
    // n bytes that must all be valid UTF-8 (the position moves by n even when they are not);
    // trailing NULs are removed.
    PacketResult<std::string_view> read_fixed_length_utf8(std::size_t n);
    // The bytes before the next 0, which is consumed. No 0: UnexpectedEof, position unchanged.
    PacketResult<PacketBytes> read_null_terminated_bytes();
    // As above, then valid UTF-8 or InvalidPacket (the terminator is consumed either way).
    PacketResult<std::string_view> read_null_terminated_utf8();
    // As above, decoded by byte-order mark, else as Windows-1252; never InvalidPacket.
    PacketResult<std::string> read_null_terminated_win1252();

private:
    template <class T>
    PacketResult<T> read_scalar() {
        if (remaining() < sizeof(T)) {
            return std::unexpected(PacketError::UnexpectedEof);
        }
        T value;
        std::memcpy(&value, data_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        return value;
    }

    PacketBytes data_;
    std::size_t position_ = 0;
};

// Builds a packet's payload; writes cannot fail.
class PacketWriter {
public:
    explicit PacketWriter(std::uint16_t command) : command_(command) { data_.reserve(1024); }

    void write_u8(std::uint8_t v) { write_scalar(v); }
    void write_i8(std::int8_t v) { write_scalar(v); }
    void write_u16(std::uint16_t v) { write_scalar(v); }
    void write_i16(std::int16_t v) { write_scalar(v); }
    void write_u32(std::uint32_t v) { write_scalar(v); }
    void write_i32(std::int32_t v) { write_scalar(v); }
    void write_u64(std::uint64_t v) { write_scalar(v); }
    void write_i64(std::int64_t v) { write_scalar(v); }
    void write_f32(float v) { write_scalar(v); }
    void write_bytes(PacketBytes bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }
    void write_null_terminated_utf8(std::string_view text);
    // At most n bytes of the text (a multi-byte character may be cut), padded with 0 to n.
    void write_fixed_length_utf8(std::string_view text, std::size_t n);

    [[nodiscard]] std::uint16_t command() const noexcept { return command_; }
    [[nodiscard]] const std::vector<std::uint8_t>& data() const noexcept { return data_; }

private:
    friend struct Packet;

    template <class T>
    void write_scalar(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        data_.insert(data_.end(), raw, raw + sizeof(T));
    }

    std::uint16_t command_;
    std::vector<std::uint8_t> data_;
};

inline Packet::Packet(PacketWriter&& writer) : Packet(with_data(writer.command_, std::move(writer.data_))) {}

// "[01, ff]": the payload as logged.
[[nodiscard]] std::string format_payload(PacketBytes bytes);

} // namespace vosk_network_common

template <>
struct fmt::formatter<vosk_network_common::PacketError> : fmt::formatter<std::string_view> {
    auto format(vosk_network_common::PacketError e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(
            e == vosk_network_common::PacketError::UnexpectedEof ? "unexpected end of packet" : "invalid packet", ctx);
    }
};

// The debug form: "Packet { command: 07A, data: [01, ff] }".
template <>
struct fmt::formatter<vosk_network_common::Packet> : fmt::formatter<std::string_view> {
    auto format(const vosk_network_common::Packet& p, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Packet {{ command: {:03X}, data: {} }}", p.command,
                              vosk_network_common::format_payload(p.payload()));
    }
};
