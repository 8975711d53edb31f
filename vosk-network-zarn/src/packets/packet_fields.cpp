/*
 * Holds the out-of-line half of record reading and writing: a few plain codecs, the bookkeeping of
 * refused values, and the drivers that run a record's field list. A driver sets up a cursor or
 * packet builder, wraps it in a field reader or writer, and calls the list through a function
 * pointer with the record as an untyped `state`. The first error stays in that wrapper, later
 * fields do nothing, and the driver looks at it once the list has run.
 */
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn::wire {

PacketResult<void> BoolU8::read(PacketReader& reader, bool& value) const {
    VOSK_TRY(const auto byte, reader.read_u8());
    value = byte != 0;
    return {};
}

void BoolU8::write(PacketWriter& writer, bool value) const {
    wire::u8.write(writer, value ? 1 : 0);
}

PacketResult<void> NullTerminatedUtf8::read(PacketReader& reader, std::string& value) const {
    VOSK_TRY(const auto text, reader.read_null_terminated_utf8());
    value = std::string(text);
    return {};
}

void NullTerminatedUtf8::write(PacketWriter& writer, const std::string& value) const {
    writer.write_null_terminated_utf8(value);
}

// A failed read is dropped and `value` keeps what it held, so it is empty only because the reader
// starts from a blank record.
PacketResult<void> TrailingText::read(PacketReader& reader, std::string& value) const {
    if (const auto text = reader.read_null_terminated_utf8()) {
        value = std::string(*text);
    }
    return {};
}

void TrailingText::write(PacketWriter& writer, const std::string& value) const {
    if (!value.empty()) {
        writer.write_null_terminated_utf8(value);
    }
}

} // namespace vosk_network_zarn::wire

namespace vosk_network_zarn {

bool FieldRefusal::begin(FieldName name) {
    if (error) {
        return false;
    }
    // Inside a nested part the outer name stays: refusing `id` within `items` of record `R`
    // reports `R.items`. Unnamed values also keep the last name.
    if (depth == 0 && *name != '\0') {
        field = name;
    }
    return true;
}

void FieldRefusal::refuse() {
    error = out_of_bounds(fixed_field.empty() ? fmt::format("{}.{}", record, field) : std::string(fixed_field));
}

// `state` must point to the record type that `fields` casts it back to. On an error the record is
// left partly filled, and the caller must discard it.
std::optional<vosk_network_common::PacketError> run_field_reader(const vosk_network_common::Packet& packet,
                                                                 void (*fields)(FieldReader&, void*), void* state) {
    vosk_network_common::PacketReader cursor(packet);
    FieldReader io(cursor, packet.command);
    fields(io, state);
    return io.error();
}

vosk_network_common::Packet run_field_writer(std::uint16_t command, void (*fields)(FieldWriter<false>&, const void*),
                                             const void* state) {
    vosk_network_common::PacketWriter writer(command);
    FieldWriter<false> io(writer);
    fields(io, state);
    return writer;
}

vosk_core::Result<vosk_network_common::Packet> run_checked_field_writer(std::uint16_t command, std::string_view record,
                                                                        void (*fields)(FieldWriter<true>&, const void*),
                                                                        const void* state) {
    vosk_network_common::PacketWriter writer(command);
    FieldWriter<true> io(writer, record);
    fields(io, state);
    // A refusal discards the partly built packet with `writer`.
    if (auto& error = io.error()) {
        return std::unexpected(std::move(*error));
    }
    return vosk_network_common::Packet(std::move(writer));
}

} // namespace vosk_network_zarn
