/*
 * Turns the outcome of a translation step into a gtest result. Outgoing packets and incoming
 * messages are held in variants, so is_packet and is_message first check that the expected
 * alternative is there and then compare its value; the failure text says which of the two went
 * wrong.
 */
#pragma once

// Comparing what a client's translation step produced with the packet or message a test expects.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "src/protocol/zarn/connection_loop.hpp"

namespace vosk_client::testing {

inline ::testing::AssertionResult is_packet(const protocol::OutgoingPacket& outgoing,
                                            const vosk_network_common::Packet& expected) {
    const auto* packet = std::get_if<vosk_network_common::Packet>(&outgoing);
    if (packet == nullptr) {
        return ::testing::AssertionFailure() << "no packet";
    }
    const auto got = packet->payload();
    const auto want = expected.payload();
    // The four-iterator std::equal also compares the lengths, so a packet with extra or missing
    // bytes at its end does not match.
    if (packet->command != expected.command || !std::equal(got.begin(), got.end(), want.begin(), want.end())) {
        return ::testing::AssertionFailure()
               << fmt::format("got {} instead of {}", fmt::format("{}", *packet), fmt::format("{}", expected));
    }
    return ::testing::AssertionSuccess();
}

// Three failures are kept apart: a decoding error, a result that holds no message, such as an
// unhandled packet, and a message with another value.
inline ::testing::AssertionResult
is_message(const vosk_network_common::PacketResult<protocol::IncomingMessage>& incoming,
           const vosk_game_common::ServerMessage& expected) {
    if (!incoming) {
        return ::testing::AssertionFailure() << fmt::format("error {}", incoming.error());
    }
    const auto* message = std::get_if<vosk_game_common::ServerMessage>(&*incoming);
    if (message == nullptr) {
        return ::testing::AssertionFailure() << "no message";
    }
    if (!(*message == expected)) {
        return ::testing::AssertionFailure() << fmt::format("got {} instead of {}", *message, expected);
    }
    return ::testing::AssertionSuccess();
}

// False for a decoding error too: unhandled is a successful result.
inline bool is_unhandled(const vosk_network_common::PacketResult<protocol::IncomingMessage>& incoming) {
    return incoming && std::holds_alternative<protocol::UnhandledPacket>(*incoming);
}

} // namespace vosk_client::testing
