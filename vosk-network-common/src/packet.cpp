/*
 * Reads counted and zero-terminated fields from a payload, writes text fields into one and formats
 * bytes for the log. The text reads are layered on the byte reads: the byte read checks the bounds
 * and moves the position, then the text read validates or decodes what it got, so bad text is
 * reported after its bytes were consumed. Bytes and string views handed out by the reader point
 * into the payload and must not outlive it; the Windows-1252 read returns a string of its own.
 */
#include "vosk-network-common/src/packet.hpp"

#include <algorithm>

#include "vosk-file-readers/src/text_encoding.hpp"
#include "vosk-network-common/src/windows_1252.hpp"

namespace vosk_network_common {
namespace {

std::string_view as_text(PacketBytes bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

PacketResult<std::uint16_t> PacketReader::read_nonzero_u16() {
    auto value = read_u16();
    if (value && *value == 0) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return value;
}

PacketResult<PacketBytes> PacketReader::read_fixed_length_bytes(std::size_t n) {
    // Compares with what remains instead of adding n to the position, so a huge n cannot overflow.
    // n = 0 succeeds even at the end and gives an empty span.
    if (remaining() < n) {
        return std::unexpected(PacketError::UnexpectedEof);
    }
    PacketBytes out = data_.subspan(position_, n);
    position_ += n;
    return out;
}

PacketResult<std::string_view> PacketReader::read_fixed_length_utf8(std::size_t n) {
    auto bytes = read_fixed_length_bytes(n);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!vosk_file_readers::is_valid_utf8(*bytes)) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    std::string_view text = as_text(*bytes);
    // Stops at the last byte that is not NUL, so a NUL in the middle stays and a field of NULs
    // alone becomes empty.
    while (!text.empty() && text.back() == '\0') {
        text.remove_suffix(1);
    }
    return text;
}

PacketResult<PacketBytes> PacketReader::read_null_terminated_bytes() {
    PacketBytes rest = data_.subspan(position_);
    auto nul = std::find(rest.begin(), rest.end(), 0);
    if (nul == rest.end()) {
        return std::unexpected(PacketError::UnexpectedEof);
    }
    const auto length = static_cast<std::size_t>(nul - rest.begin());
    // Skips the terminator too: for 41 42 00 43 read from position 0, length is 2 and the position
    // becomes 3.
    position_ += length + 1;
    return rest.first(length);
}

PacketResult<std::string_view> PacketReader::read_null_terminated_utf8() {
    auto bytes = read_null_terminated_bytes();
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!vosk_file_readers::is_valid_utf8(*bytes)) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return as_text(*bytes);
}

PacketResult<std::string> PacketReader::read_null_terminated_win1252() {
    auto bytes = read_null_terminated_bytes();
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    const PacketBytes b = *bytes;
    // The mark is cut off before decoding, so it does not reach the result.
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        return vosk_file_readers::decode_utf8(b.subspan(3));
    }
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        return vosk_file_readers::decode_utf16le(b.subspan(2));
    }
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        return vosk_file_readers::decode_utf16be(b.subspan(2));
    }
    return decode_windows_1252(b);
}

void PacketWriter::write_null_terminated_utf8(std::string_view text) {
    data_.insert(data_.end(), text.begin(), text.end());
    data_.push_back(0);
}

void PacketWriter::write_fixed_length_utf8(std::string_view text, std::size_t n) {
    // With n = 4, "abcdef" is written as abcd without a terminator, and "ab" as ab and two zeros.
    const std::size_t used = std::min(text.size(), n);
    data_.insert(data_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
    data_.insert(data_.end(), n - used, 0);
}

std::string format_payload(PacketBytes bytes) {
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            out += ", ";
        }
        fmt::format_to(std::back_inserter(out), "{:02x}", bytes[i]);
    }
    out += ']';
    return out;
}

} // namespace vosk_network_common
