#pragma once

// Server messages made from arbitrary bytes, for the targets that feed the client's message
// handling as a whole. A message is one byte choosing the alternative (of the given list) and the
// alternative's fields filled in declaration order: numbers from their little-endian bytes (so
// floats take every bit pattern, NaN and infinities included), enumerations as one of their named
// values, lists as a length byte and that many elements, optionals and variants by a leading byte.
// Records are reached field by field through aggregate decomposition, so every alternative of
// `ServerMessage` is filled without a line per field. Bytes that run out read as zero.
//
// Filling and writing every alternative compile once, in the `vosk_fuzz_server_messages` library:
// the templates are in server_message_fill.hpp, and each part of the alternatives (as
// server_message_parts.hpp splits them) is instantiated in a unit of its own,
// server_message_input_<part>.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_fuzz {

class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    [[nodiscard]] bool empty() const noexcept { return at_ >= size_; }
    [[nodiscard]] std::size_t remaining() const noexcept { return empty() ? 0 : size_ - at_; }
    std::uint8_t byte() noexcept { return empty() ? 0 : data_[at_++]; }
    template <class T>
    T raw() noexcept {
        std::array<unsigned char, sizeof(T)> bytes{};
        for (auto& b : bytes) {
            b = byte();
        }
        T out;
        std::memcpy(&out, bytes.data(), sizeof(T));
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

namespace fill_detail {

template <class Alternative, class Variant>
struct index_in;
template <class Alternative, class... Ts>
struct index_in<Alternative, std::variant<Ts...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<Alternative, Ts>...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i) {
            if (same[i]) {
                return i;
            }
        }
        return sizeof...(Ts);
    }();
};

} // namespace fill_detail

// The index of an alternative in `ServerMessage`'s list.
template <class Alternative>
inline constexpr std::size_t index_of =
    fill_detail::index_in<Alternative, decltype(vosk_game_common::ServerMessage::value)>::value;

// The bytes that `fill` reads back as `value`: how seeds are written from plain messages.
class ByteSink {
public:
    void byte(std::uint8_t b) { bytes.push_back(b); }
    template <class T>
    void raw(const T& value) {
        std::array<unsigned char, sizeof(T)> out{};
        std::memcpy(out.data(), &value, sizeof(T));
        bytes.insert(bytes.end(), out.begin(), out.end());
    }
    std::vector<std::uint8_t> bytes;
};

// One message whose alternative is one of `choices` (indices into `ServerMessage`'s list).
[[nodiscard]] vosk_game_common::ServerMessage server_message(ByteSource& in, std::span<const std::size_t> choices);

// Appends `message` as `server_message` reads it back with `choices`; a message whose alternative
// is not among them writes nothing.
void put_message(ByteSink& out, const vosk_game_common::ServerMessage& message, std::span<const std::size_t> choices);

namespace fill_detail {

// The alternative at `index`, of part `Part`, filled from `in`; and `message`, whose alternative is
// of part `Part`, written as that fills it back. Instantiated in server_message_input_<Part>.cpp.
template <std::size_t Part>
vosk_game_common::ServerMessage server_message_in_part(ByteSource& in, std::size_t index);
template <std::size_t Part>
void put_in_part(ByteSink& out, const vosk_game_common::ServerMessage& message);

} // namespace fill_detail

} // namespace vosk_fuzz
