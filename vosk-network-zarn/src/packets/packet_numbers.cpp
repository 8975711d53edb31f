// The builder's writes of single numbers, compiled on their own: in a unit of their own the payload
// insertion's common case (room left in the buffer) is inlined into each of them.
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

namespace vosk_network_zarn::wire {

void write_number(PacketWriter& writer, std::uint8_t value) {
    writer.write_u8(value);
}
void write_number(PacketWriter& writer, std::int8_t value) {
    writer.write_i8(value);
}
void write_number(PacketWriter& writer, std::uint16_t value) {
    writer.write_u16(value);
}
void write_number(PacketWriter& writer, std::int16_t value) {
    writer.write_i16(value);
}
void write_number(PacketWriter& writer, std::uint32_t value) {
    writer.write_u32(value);
}
void write_number(PacketWriter& writer, std::int32_t value) {
    writer.write_i32(value);
}
void write_number(PacketWriter& writer, std::uint64_t value) {
    writer.write_u64(value);
}
void write_number(PacketWriter& writer, std::int64_t value) {
    writer.write_i64(value);
}
void write_number(PacketWriter& writer, float value) {
    writer.write_f32(value);
}

} // namespace vosk_network_zarn::wire
