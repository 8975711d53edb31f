#pragma once

// The wire forms that packet records are described with. Every record lists its fields once, in
// wire order, beside its struct:
//
//     static void fields(auto& io, auto& r) {
//         io("item_slot", r.item_slot, wire::checked_item_slot_u16);
//         io("target_entity_id", r.target_entity_id, wire::option_entity_id);
//     }
//
// and one generic reader and one generic writer (packet_field_io.hpp) run that list. A codec is a
// value with `read(PacketReader&, T&) -> PacketResult<void>` and `write(PacketWriter&, const T&)`.
// A write that can refuse a value returns `bool` (false: the value does not fit its field, and the
// error names the field) or a `PacketEncodeResult` (an error with its own message); records whose
// writer cannot fail use only codecs whose write returns nothing. Structural codecs (lists, nested
// field lists, variants) instead have `apply(io, value)` and run their parts through the same `io`.
// Stateless; safe from any thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/numeric.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"

namespace vosk_network_zarn::wire {

using vosk_network_common::PacketError;
using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

// The cursor's reader of a little-endian W.
template <class W>
constexpr auto scalar_reader() {
    if constexpr (std::is_same_v<W, std::uint8_t>) {
        return &PacketReader::read_u8;
    } else if constexpr (std::is_same_v<W, std::int8_t>) {
        return &PacketReader::read_i8;
    } else if constexpr (std::is_same_v<W, std::uint16_t>) {
        return &PacketReader::read_u16;
    } else if constexpr (std::is_same_v<W, std::int16_t>) {
        return &PacketReader::read_i16;
    } else if constexpr (std::is_same_v<W, std::uint32_t>) {
        return &PacketReader::read_u32;
    } else if constexpr (std::is_same_v<W, std::int32_t>) {
        return &PacketReader::read_i32;
    } else if constexpr (std::is_same_v<W, std::uint64_t>) {
        return &PacketReader::read_u64;
    } else if constexpr (std::is_same_v<W, std::int64_t>) {
        return &PacketReader::read_i64;
    } else {
        static_assert(std::is_same_v<W, float>);
        return &PacketReader::read_f32;
    }
}

// The builder's write of one little-endian number, out of line: each field's write is one call,
// not a payload insertion inlined into every record's writer.
[[gnu::noinline]] void write_number(PacketWriter& writer, std::uint8_t value);
[[gnu::noinline]] void write_number(PacketWriter& writer, std::int8_t value);
[[gnu::noinline]] void write_number(PacketWriter& writer, std::uint16_t value);
[[gnu::noinline]] void write_number(PacketWriter& writer, std::int16_t value);
[[gnu::noinline]] void write_number(PacketWriter& writer, std::uint32_t value);
[[gnu::noinline]] void write_number(PacketWriter& writer, std::int32_t value);
[[gnu::noinline]] void write_number(PacketWriter& writer, std::uint64_t value);
[[gnu::noinline]] void write_number(PacketWriter& writer, std::int64_t value);
[[gnu::noinline]] void write_number(PacketWriter& writer, float value);

// A little-endian number stored as the field's own type.
template <class W>
struct Scalar {
    PacketResult<void> read(PacketReader& reader, W& value) const {
        const auto read_value = (reader.*scalar_reader<W>())();
        if (!read_value) {
            return std::unexpected(read_value.error());
        }
        value = *read_value;
        return {};
    }
    void write(PacketWriter& writer, W value) const { write_number(writer, value); }
};

inline constexpr Scalar<std::uint8_t> u8{};
inline constexpr Scalar<std::int8_t> i8{};
inline constexpr Scalar<std::uint16_t> u16{};
inline constexpr Scalar<std::int16_t> i16{};
inline constexpr Scalar<std::uint32_t> u32{};
inline constexpr Scalar<std::int32_t> i32{};
inline constexpr Scalar<std::uint64_t> u64{};
inline constexpr Scalar<std::int64_t> i64{};
inline constexpr Scalar<float> f32{};

// Reads a W into a field of another number type.
template <class W>
struct WidenRead {
    template <class T>
    PacketResult<void> read(PacketReader& reader, T& value) const {
        W wire = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, wire));
        value = static_cast<T>(wire);
        return {};
    }
};

// A wider integer in a narrower wire number: a value outside the wire type's range is refused.
// With `nonzero`, a wire 0 is InvalidPacket.
template <class W, bool nonzero = false>
struct Narrow {
    template <class T>
    PacketResult<void> read(PacketReader& reader, T& value) const {
        W wire = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, wire));
        if (nonzero && wire == 0) {
            return std::unexpected(PacketError::InvalidPacket);
        }
        value = static_cast<T>(wire);
        return {};
    }
    template <class T>
    bool write(PacketWriter& writer, T value) const {
        if (!std::in_range<W>(value)) {
            return false;
        }
        Scalar<W>{}.write(writer, static_cast<W>(value));
        return true;
    }
};

template <class W>
inline constexpr Narrow<W> narrow{};
template <class W>
inline constexpr Narrow<W, true> narrow_nonzero{};

// A number the wire keeps in W, written clamped to W's range.
template <class W>
struct Saturating : WidenRead<W> {
    template <class T>
    void write(PacketWriter& writer, T value) const {
        Scalar<W>{}.write(writer, vosk_core::saturating_cast<W>(value));
    }
};

template <class W>
inline constexpr Saturating<W> saturating{};

// A duration as a whole number of `Unit` in W; the writer keeps the low bits.
template <class W, class Unit>
struct Duration {
    template <class D>
    PacketResult<void> read(PacketReader& reader, D& value) const {
        W wire = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, wire));
        value = Unit(wire);
        return {};
    }
    template <class D>
    void write(PacketWriter& writer, D value) const {
        Scalar<W>{}.write(writer, static_cast<W>(std::chrono::duration_cast<Unit>(value).count()));
    }
};

template <class W, class Unit>
inline constexpr Duration<W, Unit> duration{};

// A number or an enumeration's position in one byte, as the code position + `bias`; a code
// outside [first, last] is InvalidPacket. The byte wraps: with bias 1, code 0 reads as 255.
template <std::uint8_t first, std::uint8_t last, std::uint8_t bias = 0>
struct RangedU8 {
    template <class E>
    PacketResult<void> read(PacketReader& reader, E& value) const {
        VOSK_TRY(const auto code, reader.read_u8());
        if (code < first || code > last) {
            return std::unexpected(PacketError::InvalidPacket);
        }
        value = static_cast<E>(static_cast<std::uint8_t>(code - bias));
        return {};
    }
    template <class E>
    void write(PacketWriter& writer, E value) const {
        wire::u8.write(writer, static_cast<std::uint8_t>(static_cast<unsigned>(value) + bias));
    }
};

template <std::uint8_t first, std::uint8_t last>
inline constexpr RangedU8<first, last> ranged_u8{};

// An enumeration whose wire code is its position + 1, with `count` codes; any other code is
// InvalidPacket.
template <std::uint8_t count>
inline constexpr RangedU8<1, count, 1> plus_one_enum_u8{};

// A number counted from 0 that the wire counts from 1 (a wire 0 reads as 255).
inline constexpr RangedU8<0, 255, 1> plus_one_u8{};

// A wider number whose wire field keeps only its low bits.
template <class W>
struct Truncate : WidenRead<W> {
    template <class T>
    void write(PacketWriter& writer, T value) const {
        Scalar<W>{}.write(writer, static_cast<W>(value));
    }
};

template <class W>
inline constexpr Truncate<W> truncate{};

// An enumeration whose position i travels as `codes[i]`; any other code is InvalidPacket.
template <std::uint8_t... codes>
struct MappedU8 {
    template <class E>
    PacketResult<void> read(PacketReader& reader, E& value) const {
        constexpr std::uint8_t table[] = {codes...};
        VOSK_TRY(const auto code, reader.read_u8());
        for (std::size_t i = 0; i < sizeof...(codes); ++i) {
            if (table[i] == code) {
                value = static_cast<E>(i);
                return {};
            }
        }
        return std::unexpected(PacketError::InvalidPacket);
    }
    template <class E>
    void write(PacketWriter& writer, E value) const {
        constexpr std::uint8_t table[] = {codes...};
        wire::u8.write(writer, table[static_cast<std::size_t>(value)]);
    }
};

template <std::uint8_t... codes>
inline constexpr MappedU8<codes...> mapped_u8{};

// A one-member wrapper (`Money`, `Team`) by codec C on its `value`.
template <class C>
struct ValueOf {
    C codec;
    template <class T>
    PacketResult<void> read(PacketReader& reader, T& wrapper) const {
        return codec.read(reader, wrapper.value);
    }
    template <class T>
    auto write(PacketWriter& writer, const T& wrapper) const {
        return codec.write(writer, wrapper.value);
    }
};

template <class C>
constexpr ValueOf<C> value_of(C codec) {
    return ValueOf<C>{codec};
}

// A flag: the byte 1 or 0 (any other byte reads as set).
struct BoolU8 {
    PacketResult<void> read(PacketReader& reader, bool& value) const;
    void write(PacketWriter& writer, bool value) const;
};
inline constexpr BoolU8 bool_u8{};

// A flag kept in one bit of a 16-bit word; the other bits are ignored and written as 0.
template <std::uint16_t bit>
struct FlagU16 {
    PacketResult<void> read(PacketReader& reader, bool& value) const {
        VOSK_TRY(const auto word, reader.read_u16());
        value = (word & bit) != 0;
        return {};
    }
    void write(PacketWriter& writer, bool value) const { wire::u16.write(writer, value ? bit : std::uint16_t{0}); }
};

template <std::uint16_t bit>
inline constexpr FlagU16<bit> flag_u16{};

// An id type (`Id(raw)`, `id.get()`) in a 16-bit word.
struct IdU16 {
    template <class Id>
    PacketResult<void> read(PacketReader& reader, Id& value) const {
        VOSK_TRY(const auto raw, reader.read_u16());
        value = Id(raw);
        return {};
    }
    template <class Id>
    void write(PacketWriter& writer, const Id& value) const {
        wire::u16.write(writer, static_cast<std::uint16_t>(value.get()));
    }
};
inline constexpr IdU16 id_u16{};

// An id type that refuses some raw values (`Id::make(raw)` is empty for them: InvalidPacket), in W.
template <class W>
struct MadeId {
    template <class Id>
    PacketResult<void> read(PacketReader& reader, Id& value) const {
        W raw = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, raw));
        const auto id = Id::make(raw);
        if (!id) {
            return std::unexpected(PacketError::InvalidPacket);
        }
        value = *id;
        return {};
    }
    template <class Id>
    void write(PacketWriter& writer, const Id& value) const {
        Scalar<W>{}.write(writer, static_cast<W>(value.get()));
    }
};

template <class W>
inline constexpr MadeId<W> made_id{};

// An optional id type: `Id::make(raw)`, 0 and other refused raw values reading as none, in W.
template <class W>
struct OptionalMadeId {
    template <class Id>
    PacketResult<void> read(PacketReader& reader, std::optional<Id>& value) const {
        W raw = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, raw));
        value = Id::make(raw);
        return {};
    }
    template <class Id>
    void write(PacketWriter& writer, const std::optional<Id>& value) const {
        Scalar<W>{}.write(writer, value ? static_cast<W>(value->get()) : W{0});
    }
};

template <class W>
inline constexpr OptionalMadeId<W> optional_made_id{};

// An optional number, 0 for none, in W; a value outside W is refused.
template <class W>
struct OptionalNonzero {
    template <class T>
    PacketResult<void> read(PacketReader& reader, std::optional<T>& value) const {
        W raw = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, raw));
        if (raw != 0) {
            value = static_cast<T>(raw);
        }
        return {};
    }
    template <class T>
    bool write(PacketWriter& writer, const std::optional<T>& value) const {
        return Narrow<W>{}.write(writer, value.value_or(0));
    }
};

template <class W>
inline constexpr OptionalNonzero<W> optional_nonzero{};

// An id type whose raw value is refused when it does not fit W.
template <class W>
struct NarrowId {
    template <class Id>
    PacketResult<void> read(PacketReader& reader, Id& value) const {
        W raw = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, raw));
        value = Id(raw);
        return {};
    }
    template <class Id>
    bool write(PacketWriter& writer, const Id& value) const {
        return Narrow<W>{}.write(writer, value.get());
    }
};

template <class W>
inline constexpr NarrowId<W> narrow_id{};

// Text up to its NUL, which is written after it.
struct NullTerminatedUtf8 {
    PacketResult<void> read(PacketReader& reader, std::string& value) const;
    void write(PacketWriter& writer, const std::string& value) const;
};
inline constexpr NullTerminatedUtf8 null_terminated_utf8{};

// Text at the end that may be missing or unreadable (it reads as empty); empty text is not written.
struct TrailingText {
    PacketResult<void> read(PacketReader& reader, std::string& value) const;
    void write(PacketWriter& writer, const std::string& value) const;
};
inline constexpr TrailingText trailing_text{};

// Text in exactly `size` bytes: cut to them and padded with NULs.
template <std::size_t size>
struct FixedUtf8 {
    PacketResult<void> read(PacketReader& reader, std::string& value) const {
        VOSK_TRY(const auto text, reader.read_fixed_length_utf8(size));
        value = std::string(text);
        return {};
    }
    void write(PacketWriter& writer, const std::string& value) const { writer.write_fixed_length_utf8(value, size); }
};

template <std::size_t size>
inline constexpr FixedUtf8<size> fixed_utf8{};

// A position's x and y as f32.
struct XyF32 {
    template <class V>
    PacketResult<void> read(PacketReader& reader, V& position) const {
        VOSK_TRY(position.x, reader.read_f32());
        VOSK_TRY(position.y, reader.read_f32());
        return {};
    }
    template <class V>
    void write(PacketWriter& writer, const V& position) const {
        wire::f32.write(writer, position.x);
        wire::f32.write(writer, position.y);
    }
};
inline constexpr XyF32 xy_f32{};

// A position's x and y as f32 and its z as a signed 16-bit number: written saturated and truncated.
struct XyF32ZI16 {
    template <class V>
    PacketResult<void> read(PacketReader& reader, V& position) const {
        VOSK_CHECK(xy_f32.read(reader, position));
        VOSK_TRY(const auto z, reader.read_i16());
        position.z = static_cast<float>(z);
        return {};
    }
    template <class V>
    void write(PacketWriter& writer, const V& position) const {
        xy_f32.write(writer, position);
        wire::i16.write(writer, vosk_core::saturating_cast<std::int16_t>(position.z));
    }
};
inline constexpr XyF32ZI16 xy_f32_z_i16{};

// The largest payload a frame head can announce: its 11-bit size field holds payload + 6.
inline constexpr std::size_t max_payload_size = 2047 - 6;

// An element or part described by its own `fields` list.
struct Fields {
    template <class Io, class T>
    void apply(Io& io, T& value) const {
        io.nested([&] { std::remove_const_t<T>::fields(io, value); });
    }
};
inline constexpr Fields fields{};

// A part described by its own `fields` list whose fields are named as the record's own.
struct Flat {
    template <class Io, class T>
    void apply(Io& io, T& value) const {
        std::remove_const_t<T>::fields(io, value);
    }
};
inline constexpr Flat flat{};

// A value for the reader to fill in. Types without a usable default constructor specialise it.
template <class T>
struct Blank {
    static T make() { return T{}; }
};

template <class A, class B>
struct Blank<std::pair<A, B>> {
    static std::pair<A, B> make() { return {Blank<A>::make(), Blank<B>::make()}; }
};

// An element or part described in place by a field-list function `describe(io, value)`.
// `described_flat`: its fields are named as the record's own.
template <class F, bool flat = false>
struct Described {
    F describe;
    template <class Io, class T>
    void apply(Io& io, T& value) const {
        if constexpr (flat) {
            describe(io, value);
        } else {
            io.nested([&] { describe(io, value); });
        }
    }
};

template <class F>
constexpr Described<F> described(F describe) {
    return Described<F>{describe};
}

template <class F>
constexpr Described<F, true> described_flat(F describe) {
    return Described<F, true>{describe};
}

// The base of a hand-written structural codec whose reading and writing differ in shape: `apply`
// runs the derived codec's `read(io, value)` or `write(io, value)`.
template <class Derived>
struct Split {
    template <class Io, class V>
    void apply(Io& io, V& value) const {
        if constexpr (Io::reading) {
            Derived::read(io, value);
        } else {
            Derived::write(io, value);
        }
    }
};

// A value that travels as another, `Wire`, described by its own field list: `decode` makes the
// value from it (false: InvalidPacket) and `encode` makes it from the value.
template <class Wire, class T, bool (*decode)(const Wire&, T&), Wire (*encode)(const T&)>
struct Converted : Split<Converted<Wire, T, decode, encode>> {
    template <class Io>
    static void read(Io& io, T& value) {
        Wire wire;
        io("", wire, flat);
        if (io.ok() && !decode(wire, value)) {
            io.fail(PacketError::InvalidPacket);
        }
    }
    template <class Io>
    static void write(Io& io, const T& value) {
        const Wire wire = encode(value);
        io("", wire, flat);
    }
};

// Codec C, whose write returns false for a value its field cannot carry, refusing with `field` as
// the name: for a part whose errors keep their own names.
template <class C>
struct NamedRefusal {
    const char* field;
    C codec;
    template <class T>
    PacketResult<void> read(PacketReader& reader, T& value) const {
        return codec.read(reader, value);
    }
    template <class T>
    PacketEncodeResult write(PacketWriter& writer, const T& value) const {
        if (!codec.write(writer, value)) {
            return std::unexpected(out_of_bounds(field));
        }
        return {};
    }
};

template <class C>
constexpr NamedRefusal<C> refused_as(const char* field, C codec) {
    return NamedRefusal<C>{field, codec};
}

// A fixed-size array, each element in codec C.
template <class C>
struct Array {
    C codec;
    template <class Io, class A>
    void apply(Io& io, A& values) const {
        io.nested([&] {
            for (auto& value : values) {
                io("", value, codec);
            }
        });
    }
};

template <class C>
constexpr Array<C> array(C codec) {
    return Array<C>{codec};
}

// A variant keyed by a leading code of wire type W: alternative i carries code `codes[i]` and its
// own `fields` list, whose fields are named as the record's own. An unknown code is InvalidPacket.
template <class W, W... codes>
struct Variant {
    template <class Io, class V>
    void apply(Io& io, V& value) const {
        constexpr W table[] = {codes...};
        if constexpr (Io::reading) {
            W code{};
            io("", code, Scalar<W>{});
            if (!io.ok()) {
                return;
            }
            bool known = false;
            emplace_alternative(io, value, code, known, std::make_index_sequence<sizeof...(codes)>{});
            if (!known) {
                io.fail(PacketError::InvalidPacket);
            }
        } else {
            W code = table[value.index()];
            io("", code, Scalar<W>{});
            std::visit([&](const auto& alternative) { std::decay_t<decltype(alternative)>::fields(io, alternative); },
                       value);
        }
    }

private:
    template <class Io, class V, std::size_t... i>
    static void emplace_alternative(Io& io, V& value, W code, bool& known, std::index_sequence<i...>) {
        constexpr W table[] = {codes...};
        (void)((table[i] == code ? (known = true, read_alternative<i>(io, value), true) : false) || ...);
    }
    template <std::size_t i, class Io, class V>
    static void read_alternative(Io& io, V& value) {
        // From a value: the alternatives' default constructors are not usable inside their record.
        using Alternative = std::variant_alternative_t<i, V>;
        auto& alternative = value.template emplace<i>(Alternative{});
        Alternative::fields(io, alternative);
    }
};

template <class W, W... codes>
inline constexpr Variant<W, codes...> variant{};

} // namespace vosk_network_zarn::wire

// What every record declares after its field list: `read` (a packet of another command is
// InvalidPacket), `write` and equality; defined by VOSK_RECORD_CODEC (packet_field_io.hpp). With
// VOSK_CHECKED_RECORD, `write` may refuse a value its wire field cannot carry.
#define VOSK_RECORD(R) VOSK_RECORD_MEMBERS(R, vosk_network_common::Packet)
#define VOSK_CHECKED_RECORD(R) VOSK_RECORD_MEMBERS(R, vosk_core::Result<vosk_network_common::Packet>)
#define VOSK_RECORD_MEMBERS(R, Written)                                                                                \
    [[nodiscard]] static vosk_network_common::PacketResult<R> read(const vosk_network_common::Packet& packet);         \
    [[nodiscard]] Written write() const;                                                                               \
    friend bool operator==(const R&, const R&) = default
