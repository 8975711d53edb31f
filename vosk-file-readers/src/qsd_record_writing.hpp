#pragma once

// What the QSD condition and reward writers share: the record builder, item and object codes,
// float amounts as stored, the failure for a value with no binary form, and the text length check.
// Records are written as the editor form writes them: one record per condition or reward (list
// kinds as lists of one), pads and ignored bytes as 0.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-file-readers/src/qsd_types.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

// Fails when the text, encoded as the writer encodes it, is longer than a u16 length can say.
[[nodiscard]] inline vosk_core::Result<void> check_qsd_text_length(const std::string& text) {
    const std::size_t n = encode_euc_kr(text).size();
    if (n > 0xFFFF) {
        return std::unexpected(vosk_core::Error(fmt::format("Cannot write a text of {} bytes", n)));
    }
    return {};
}

namespace qsd_records {

using Bytes = std::vector<std::uint8_t>;

// Builds one record; the size is filled in by `finish`.
class Record {
public:
    explicit Record(std::uint32_t opcode) {
        u32(0);
        u32(opcode);
    }
    template <class T>
    Record& put(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
        return *this;
    }
    Record& u8(std::uint64_t v) { return put(static_cast<std::uint8_t>(v)); }
    Record& u16(std::uint64_t v) { return put(static_cast<std::uint16_t>(v)); }
    Record& u32(std::uint64_t v) { return put(static_cast<std::uint32_t>(v)); }
    Record& i32(std::int32_t v) { return put(v); }
    Record& pad(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    // The text as a u16-length EUC-KR string.
    Record& text(const std::string& utf8) {
        const std::string encoded = encode_euc_kr(utf8);
        u16(encoded.size());
        bytes_.insert(bytes_.end(), encoded.begin(), encoded.end());
        return *this;
    }
    // Zero bytes up to a text record's size: 4 × ((fixed + n) div 4 + 1), n the encoded length.
    Record& pad_text_record(std::size_t fixed, const std::string& utf8) {
        const std::size_t n = encode_euc_kr(utf8).size();
        const std::size_t size = 4 * ((fixed + n) / 4 + 1);
        assert(size > bytes_.size());
        return pad(size - bytes_.size());
    }
    Bytes finish() && {
        const auto size = static_cast<std::uint32_t>(bytes_.size());
        std::memcpy(bytes_.data(), &size, sizeof size);
        return std::move(bytes_);
    }

private:
    Bytes bytes_;
};

inline std::uint32_t item_code(const std::optional<QsdItem>& item) {
    if (!item) {
        return 0;
    }
    const std::size_t scale = item->item_number < 1000 ? 1000 : 1'000'000;
    return static_cast<std::uint32_t>(item->item_type * scale + item->item_number);
}

inline std::uint8_t object_code(QsdObjectType object) {
    return static_cast<std::uint8_t>(object);
}

inline std::unexpected<vosk_core::Error> cannot_write(std::string_view variant) {
    return std::unexpected(vosk_core::Error(fmt::format("Cannot write {} with object QuestOwner", variant)));
}

inline std::uint32_t to_u32(float v) {
    return vosk_core::saturating_cast<std::uint32_t>(v);
}

inline std::int32_t to_i32(float v) {
    return vosk_core::saturating_cast<std::int32_t>(v);
}

} // namespace qsd_records

} // namespace vosk_file_readers
