#pragma once

// What the game-server packet tests share: two entity ids, packets built or failed loudly, and
// tables of packets with the message each becomes.

#include <span>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "src/protocol/zarn/game_client.hpp"
#include "src/tests/protocol/translation_test_support.hpp"
#include "vosk-network-common/src/packet.hpp"

namespace vosk_client::game_client_packets_test {

inline const vosk_game_common::ClientEntityId entity{0x0123};
inline const vosk_game_common::ClientEntityId other{0x0456};

inline vosk_network_common::Packet must(vosk_core::Result<vosk_network_common::Packet> packet) {
    return std::move(packet).value();
}

struct Row {
    vosk_network_common::Packet packet;
    vosk_game_common::ServerMessage expected;
};

inline void expect_messages(std::span<const Row> rows) {
    for (const auto& row : rows) {
        EXPECT_TRUE(testing::is_message(game_client::translate_packet(row.packet), row.expected))
            << fmt::format("{}", row.packet);
    }
}

} // namespace vosk_client::game_client_packets_test
