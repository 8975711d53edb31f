#pragma once

// The input form shared by the packet fuzz targets: a little-endian u16 command followed by the
// payload. Seeds are written packets turned into that form; `read_and_write_each` runs the reader
// of the record whose command matches and writes a record that reads back out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vosk-network-common/src/packet.hpp"

namespace vosk_fuzz {

// None for inputs too short to hold a command.
inline std::optional<vosk_network_common::Packet> packet_from_input(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return std::nullopt;
    }
    return vosk_network_common::Packet::with_data(static_cast<std::uint16_t>(data[0] | data[1] << 8),
                                                  std::vector<std::uint8_t>(data + 2, data + size));
}

inline std::vector<std::uint8_t> input_of(const vosk_network_common::Packet& packet) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(packet.command),
                                    static_cast<std::uint8_t>(packet.command >> 8)};
    bytes.insert(bytes.end(), packet.payload().begin(), packet.payload().end());
    return bytes;
}

// A writer's answer: a packet, or a result holding one (empty when the writer refused).
template <class Written>
std::vector<std::uint8_t> input_of(const Written& written) {
    if (!written.has_value()) {
        return {};
    }
    return input_of(*written);
}

template <class Record>
void read_and_write(const vosk_network_common::Packet& packet) {
    if (const auto record = Record::read(packet)) {
        if constexpr (requires { record->write(); }) {
            (void)record->write();
        }
    }
}

template <class... Records>
void read_and_write_each(const vosk_network_common::Packet& packet) {
    ((packet.command == Records::command ? read_and_write<Records>(packet) : void()), ...);
}

} // namespace vosk_fuzz
