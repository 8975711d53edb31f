#include "vosk-network-zarn/src/packets/packet_fields.hpp"

#include "vosk-network-zarn/src/packets/packet_field_io.hpp"

namespace vosk_network_zarn::wire {

PacketResult<void> BoolU8::read(PacketReader& reader, bool& value) const {
    VOSK_TRY(const auto byte, reader.read_u8());
    value = byte != 0;
    return {};
}

void BoolU8::write(PacketWriter& writer, bool value) const {
    writer.write_u8(value ? 1 : 0);
}

PacketResult<void> NullTerminatedUtf8::read(PacketReader& reader, std::string& value) const {
    VOSK_TRY(const auto text, reader.read_null_terminated_utf8());
    value = std::string(text);
    return {};
}

void NullTerminatedUtf8::write(PacketWriter& writer, const std::string& value) const {
    writer.write_null_terminated_utf8(value);
}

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

void FieldRefusal::refuse() {
    error = out_of_bounds(fixed_field.empty() ? fmt::format("{}.{}", record, field) : std::string(fixed_field));
}

vosk_core::Result<vosk_network_common::Packet> finish_checked_record(vosk_network_common::PacketWriter&& writer,
                                                                     std::optional<vosk_core::Error>& error) {
    if (error) {
        return std::unexpected(std::move(*error));
    }
    return vosk_network_common::Packet(std::move(writer));
}

} // namespace vosk_network_zarn
