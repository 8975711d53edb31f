#pragma once

// The one reader and the one writer of packet records: each runs a record's `fields` list (see
// packet_fields.hpp). Readers return the whole record or the first error; writers return the
// packet or an error naming the first field whose value the wire cannot carry
// ("<Record>.<field>", the top-level field of the record). Included by the files that define the
// records' `read` and `write`; stateless, safe from any thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

namespace vosk_network_zarn {

// A field's name as the descriptions write it: a string literal, measured only when an error
// names it.
using FieldName = const char*;

// The unqualified name of a record ("a::b::R" is "R"), as writer errors name it.
constexpr std::string_view record_name(std::string_view spelled) noexcept {
    return spelled.substr(spelled.rfind(':') == std::string_view::npos ? 0 : spelled.rfind(':') + 1);
}

class FieldReader {
public:
    static constexpr bool reading = true;

    FieldReader(vosk_network_common::PacketReader& cursor, std::uint16_t command)
        : cursor_(cursor), command_(command) {}

    [[nodiscard]] bool ok() const noexcept { return !error_; }
    [[nodiscard]] std::optional<vosk_network_common::PacketError> error() const noexcept { return error_; }
    [[nodiscard]] std::uint16_t command() const noexcept { return command_; }
    [[nodiscard]] std::size_t remaining() const noexcept { return cursor_.remaining(); }
    void fail(vosk_network_common::PacketError error) {
        if (!error_) {
            error_ = error;
        }
    }

    template <class T, class C>
    void operator()(FieldName, T& value, const C& codec) {
        if (error_) {
            return;
        }
        if constexpr (requires { codec.apply(*this, value); }) {
            codec.apply(*this, value);
        } else {
            take(codec.read(cursor_, value));
        }
    }

    template <class F>
    void nested(F&& run) {
        run();
    }

    // A value the record always carries: anything else is InvalidPacket.
    template <class C, class T>
    void constant(const C& codec, T expected) {
        T value{};
        (*this)("", value, codec);
        if (ok() && value != expected) {
            error_ = vosk_network_common::PacketError::InvalidPacket;
        }
    }

    // A value the reader skips and the writer fills in.
    template <class C, class T>
    void ignored(const C& codec, T) {
        T value{};
        (*this)("", value, codec);
    }

    // Fewer bytes left than `size`: UnexpectedEof, before anything more is read.
    void need(std::size_t size) {
        if (ok() && cursor_.remaining() < size) {
            error_ = vosk_network_common::PacketError::UnexpectedEof;
        }
    }

    // A list's count of wire type W; more than `limit` is InvalidPacket, and the bytes left must
    // hold `element_size` for each entry before any is made.
    template <class W, class T>
    void count(FieldName, std::vector<T>& list, const wire::Scalar<W>& codec, std::size_t limit,
               std::size_t element_size = 0) {
        W count = 0;
        (*this)("", count, codec);
        if (ok() && count > limit) {
            error_ = vosk_network_common::PacketError::InvalidPacket;
        }
        need(static_cast<std::size_t>(count) * element_size);
        if (ok()) {
            list.assign(count, wire::Blank<T>::make());
        }
    }

    template <class T, class C>
    void each(FieldName name, std::vector<T>& list, const C& codec) {
        for (auto& element : list) {
            if (!ok()) {
                return;
            }
            (*this)(name, element, codec);
        }
    }

    // A counted list. Entries are made as they are read: the count alone allocates no more than the
    // bytes left can hold.
    template <class W, class T, class C>
    void list(FieldName name, std::vector<T>& list, const wire::Scalar<W>& count_codec, const C& codec,
              std::size_t limit, std::size_t element_size = 1) {
        W count = 0;
        (*this)("", count, count_codec);
        if (ok() && count > limit) {
            error_ = vosk_network_common::PacketError::InvalidPacket;
        }
        if (!ok()) {
            return;
        }
        list.reserve(std::min<std::size_t>(count, cursor_.remaining() / std::max<std::size_t>(element_size, 1)));
        for (W i = 0; i < count && ok(); ++i) {
            (*this)(name, list.emplace_back(wire::Blank<T>::make()), codec);
        }
    }

    // Entries up to the end of the payload; fewer than `element_size` bytes left over are ignored.
    template <class T, class C>
    void rest(FieldName name, std::vector<T>& list, const C& codec, std::size_t element_size = 1) {
        while (ok() && cursor_.remaining() >= element_size) {
            (*this)(name, list.emplace_back(wire::Blank<T>::make()), codec);
        }
    }

    // Entries up to the end of the payload or up to the first that does not read, which is dropped.
    template <class T, class C>
    void rest_while_readable(FieldName name, std::vector<T>& list, const C& codec) {
        while (ok() && cursor_.remaining() > 0) {
            T element = wire::Blank<T>::make();
            (*this)(name, element, codec);
            if (!ok()) {
                error_.reset();
                return;
            }
            list.push_back(std::move(element));
        }
    }

    // An optional field whose presence the record knows from elsewhere (its command, an earlier
    // field): the caller reads it only when it is there.
    template <class T, class C>
    void present(FieldName name, std::optional<T>& value, const C& codec) {
        if (!ok()) {
            return;
        }
        T inner = wire::Blank<T>::make();
        (*this)(name, inner, codec);
        if (ok()) {
            value = std::move(inner);
        }
    }

    // An optional tail: read when at least `size` bytes remain.
    template <class T, class C>
    void tail(FieldName name, std::optional<T>& value, std::size_t size, const C& codec) {
        if (ok() && cursor_.remaining() >= size) {
            present(name, value, codec);
        }
    }

    // An optional part whose damage is no error: anything wrong in it leaves it empty.
    template <class T, class C>
    void attempt(FieldName name, std::optional<T>& value, const C& codec) {
        if (!ok()) {
            return;
        }
        present(name, value, codec);
        if (!ok()) {
            error_.reset();
            value.reset();
        }
    }

    // `size` bytes the reader skips and the writer fills with 0.
    void skip(std::size_t size) {
        if (!ok()) {
            return;
        }
        if (auto skipped = cursor_.read_fixed_length_bytes(size); !skipped) {
            error_ = skipped.error();
        }
    }
    // `size` zero bytes the writer adds at the end and the reader does not take.
    void padding(std::size_t) {}

    // Bytes the writer adds that the reader does not take.
    template <class C, class T>
    void filler(const C&, T) {}

    // A flag the packet's command carries: set when the command is `when`.
    void command_flag(bool& flag, std::uint16_t when) { flag = command_ == when; }

    // The writer's checks; nothing to read.
    void payload_limit(FieldName) {}
    template <class F>
    void check(FieldName, F&&) {}

private:
    // Keeps a field's error. A function of its own, not a local of each field's read: under the
    // sanitizers every such local costs a guarded stack slot.
    void take(vosk_network_common::PacketResult<void> read) {
        if (!read) {
            error_ = read.error();
        }
    }

    vosk_network_common::PacketReader& cursor_;
    std::uint16_t command_;
    std::optional<vosk_network_common::PacketError> error_;
};

// What a writer that may refuse a value keeps: the error and the field it names. Refusing is out
// of line, so that no record's writer formats a message itself.
struct FieldRefusal {
    std::string_view record;
    std::string_view fixed_field;
    FieldName field = "";
    int depth = 0;
    std::optional<vosk_core::Error> error;
    // Before a field: false once refused; a named top-level field is the one an error names.
    bool begin(FieldName name);
    // Sets the error "<record>.<field>" (or the fixed field).
    void refuse();
    // Keeps a codec's own refusal.
    void take(PacketEncodeResult written) {
        if (!written) {
            error = std::move(written).error();
        }
    }
};

// `fallible`: whether the record's writer may refuse a value (its `write` returns a result). A
// writer that cannot fail keeps no error and checks none between fields.
template <bool fallible>
class FieldWriter {
public:
    static constexpr bool reading = false;

    explicit FieldWriter(vosk_network_common::PacketWriter& writer) requires(!fallible) : writer_(writer) {}
    // Errors name "<record>.<field>"; with `field` given, every error names it instead.
    FieldWriter(vosk_network_common::PacketWriter& writer, std::string_view record,
                std::string_view field = {}) requires fallible : writer_(writer),
                                                                 state_{record, field, "", 0, std::nullopt} {}

    [[nodiscard]] bool ok() const noexcept {
        if constexpr (fallible) {
            return !state_.error;
        } else {
            return true;
        }
    }
    [[nodiscard]] std::uint16_t command() const noexcept { return writer_.command(); }
    void fail(vosk_network_common::PacketError) {}
    [[nodiscard]] vosk_network_common::PacketWriter& writer() noexcept { return writer_; }
    [[nodiscard]] std::optional<vosk_core::Error>& error() noexcept requires fallible { return state_.error; }

    template <class T, class C>
    void operator()(FieldName name, const T& value, const C& codec) {
        if constexpr (fallible) {
            if (!state_.begin(name)) {
                return;
            }
        }
        if constexpr (requires { codec.fits(value); }) {
            static_assert(fallible, "a record whose writer cannot fail uses a codec that can refuse a value");
            if (!codec.fits(value)) {
                state_.refuse();
                return;
            }
        }
        if constexpr (requires { codec.apply(*this, value); }) {
            codec.apply(*this, value);
        } else {
            using Written = decltype(codec.write(writer_, value));
            if constexpr (std::is_void_v<Written>) {
                codec.write(writer_, value);
            } else {
                static_assert(fallible, "a record whose writer cannot fail uses a codec that can refuse a value");
                if constexpr (std::is_same_v<Written, bool>) {
                    if (!codec.write(writer_, value)) {
                        state_.refuse();
                    }
                } else {
                    state_.take(codec.write(writer_, value));
                }
            }
        }
    }

    template <class F>
    void nested(F&& run) {
        if constexpr (fallible) {
            ++state_.depth;
            run();
            --state_.depth;
        } else {
            run();
        }
    }

    template <class C, class T>
    void constant(const C& codec, T value) {
        (*this)("", value, codec);
    }

    template <class C, class T>
    void ignored(const C& codec, T value) {
        (*this)("", value, codec);
    }

    void need(std::size_t) {}

    template <class W, class T>
    void count(FieldName name, const std::vector<T>& list, const wire::Scalar<W>& codec, std::size_t limit,
               std::size_t = 0) {
        if constexpr (fallible) {
            if (!state_.begin(name)) {
                return;
            }
            if (list.size() > limit) {
                state_.refuse();
                return;
            }
        }
        // A writer that cannot fail announces at most `limit` entries.
        codec.write(writer_, static_cast<W>(std::min(list.size(), limit)));
    }

    template <class T, class C>
    void each(FieldName name, const std::vector<T>& list, const C& codec) {
        for (const auto& element : list) {
            (*this)(name, element, codec);
        }
    }

    // A writer that cannot fail writes the first `limit` entries.
    template <class W, class T, class C>
    void list(FieldName name, const std::vector<T>& list, const wire::Scalar<W>& count_codec, const C& codec,
              std::size_t limit, std::size_t = 0) {
        count(name, list, count_codec, limit);
        for (std::size_t i = 0; i < list.size() && i < limit; ++i) {
            (*this)(name, list[i], codec);
        }
    }

    // Entries up to the end of the payload.
    template <class T, class C>
    void rest(FieldName name, const std::vector<T>& list, const C& codec, std::size_t = 1) {
        each(name, list, codec);
    }

    template <class T, class C>
    void rest_while_readable(FieldName name, const std::vector<T>& list, const C& codec) {
        each(name, list, codec);
    }

    template <class T, class C>
    void present(FieldName name, const std::optional<T>& value, const C& codec) {
        if (value) {
            (*this)(name, *value, codec);
        }
    }

    template <class T, class C>
    void tail(FieldName name, const std::optional<T>& value, std::size_t, const C& codec) {
        present(name, value, codec);
    }

    template <class T, class C>
    void attempt(FieldName name, const std::optional<T>& value, const C& codec) {
        present(name, value, codec);
    }

    void command_flag(bool, std::uint16_t) {}

    void skip(std::size_t size) { padding(size); }
    void padding(std::size_t size) {
        if (ok()) {
            for (std::size_t i = 0; i < size; ++i) {
                writer_.write_u8(0);
            }
        }
    }

    template <class C, class T>
    void filler(const C& codec, T value) {
        (*this)("", value, codec);
    }

    // A payload larger than one frame can carry is refused, naming `field`.
    void payload_limit(FieldName field) {
        static_assert(fallible, "a record whose writer cannot fail checks its payload size");
        if (!state_.error && writer_.data().size() > wire::max_payload_size) {
            state_.field = field;
            state_.refuse();
        }
    }

    // A value the wire would carry but the receiver would read as another: refused when `fits()`
    // is false, naming `field`.
    template <class F>
    void check(FieldName field, F&& fits) {
        static_assert(fallible, "a record whose writer cannot fail checks a value");
        if (!state_.error && !fits()) {
            state_.field = field;
            state_.refuse();
        }
    }

private:
    struct Unchecked {};

    vosk_network_common::PacketWriter& writer_;
    [[no_unique_address]] std::conditional_t<fallible, FieldRefusal, Unchecked> state_;
};

// The parts of reading and writing a whole record that do not depend on the record, out of line:
// each runs `fields(io, state)`, the record's field list behind a plain function pointer, so that
// a record's reader and writer are little more than that call. The templates below that make the
// call are always inlined: each record's `read` and `write` are then one function each.
[[nodiscard]] std::optional<vosk_network_common::PacketError>
run_field_reader(const vosk_network_common::Packet& packet, void (*fields)(FieldReader&, void*), void* state);
[[nodiscard]] vosk_network_common::Packet
run_field_writer(std::uint16_t command, void (*fields)(FieldWriter<false>&, const void*), const void* state);
[[nodiscard]] vosk_core::Result<vosk_network_common::Packet>
run_checked_field_writer(std::uint16_t command, std::string_view record,
                         void (*fields)(FieldWriter<true>&, const void*), const void* state);

namespace field_io_detail {

template <class R, class Io>
void run_fields(Io& io, const void* record) {
    R::fields(io, *static_cast<const R*>(record));
}

template <class R>
void run_fields_into(FieldReader& io, void* record) {
    R::fields(io, *static_cast<R*>(record));
}

} // namespace field_io_detail

// The record read by its field list from a packet of any command; `context` (a clock, for the
// records that date something) goes to the field list after the record.
template <class R, class... Context>
[[gnu::always_inline]] inline vosk_network_common::PacketResult<R>
read_fields(const vosk_network_common::Packet& packet, const Context&... context) {
    vosk_network_common::PacketResult<R> result(std::in_place);
    std::optional<vosk_network_common::PacketError> error;
    if constexpr (sizeof...(Context) == 0) {
        error = run_field_reader(packet, &field_io_detail::run_fields_into<R>, &*result);
    } else {
        vosk_network_common::PacketReader cursor(packet);
        FieldReader io(cursor, packet.command);
        R::fields(io, *result, context...);
        error = io.error();
    }
    // One return of the one result: the record is built in place, never moved. A damaged packet
    // replaces it in place: an assignment would be one more function for every record.
    if (error) {
        std::destroy_at(&result);
        std::construct_at(&result, std::unexpect, *error);
    }
    return result;
}

// A record every value of which the wire can carry, in a packet of `command`.
template <class R, class... Context>
[[gnu::always_inline]] inline vosk_network_common::Packet write_record_as(std::uint16_t command, const R& record,
                                                                          const Context&... context) {
    if constexpr (sizeof...(Context) == 0) {
        return run_field_writer(command, &field_io_detail::run_fields<R, FieldWriter<false>>, &record);
    } else {
        vosk_network_common::PacketWriter writer(command);
        FieldWriter<false> io(writer);
        R::fields(io, record, context...);
        return writer;
    }
}

// A record whose values may not fit their fields: the packet, or the first refusal, naming
// "<name>.<field>".
template <class R>
[[gnu::always_inline]] inline vosk_core::Result<vosk_network_common::Packet>
write_checked_record_as(std::uint16_t command, const R& record, std::string_view name) {
    return run_checked_field_writer(command, name, &field_io_detail::run_fields<R, FieldWriter<true>>, &record);
}

// One part read by codec C at the cursor, for the shared pieces that are read on their own.
template <class T, class C>
vosk_network_common::PacketResult<T> read_part(vosk_network_common::PacketReader& cursor, const C& codec) {
    FieldReader io(cursor, 0);
    T value = wire::Blank<T>::make();
    io("", value, codec);
    if (const auto error = io.error()) {
        return std::unexpected(*error);
    }
    return value;
}

// One part written by codec C; a refusal names `field`.
template <class T, class C>
PacketEncodeResult write_part(vosk_network_common::PacketWriter& writer, const T& value, const C& codec,
                              std::string_view field) {
    FieldWriter<true> io(writer, {}, field);
    io("", value, codec);
    if (auto& error = io.error()) {
        return std::unexpected(std::move(*error));
    }
    return {};
}

} // namespace vosk_network_zarn

// Defines R::read and R::write over R's field list: VOSK_RECORD_CODEC for a writer that cannot fail
// (`Packet write() const`), VOSK_CHECKED_RECORD_CODEC for one that may refuse a value.
#define VOSK_RECORD_CODEC(R)                                                                                           \
    VOSK_RECORD_READ(R)                                                                                                \
    vosk_network_common::Packet R::write() const {                                                                     \
        return vosk_network_zarn::write_record_as(command, *this);                                                     \
    }
#define VOSK_CHECKED_RECORD_CODEC(R)                                                                                   \
    VOSK_RECORD_READ(R)                                                                                                \
    vosk_core::Result<vosk_network_common::Packet> R::write() const {                                                  \
        return vosk_network_zarn::write_checked_record_as(command, *this, vosk_network_zarn::record_name(#R));         \
    }
// R::read alone: a packet of another command is InvalidPacket.
#define VOSK_RECORD_READ(R)                                                                                            \
    vosk_network_common::PacketResult<R> R::read(const vosk_network_common::Packet& packet) {                          \
        if (packet.command != command) {                                                                               \
            return std::unexpected(vosk_network_common::PacketError::InvalidPacket);                                   \
        }                                                                                                              \
        return vosk_network_zarn::read_fields<R>(packet);                                                              \
    }
