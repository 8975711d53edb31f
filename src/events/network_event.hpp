#pragma once

// A request for a server connection, written by the login and character-selection systems and read
// by `network_thread_system`. Holds the account password in plain text for world and game
// connections: it has no text form and is never logged.

#include <cstdint>
#include <string>
#include <variant>

namespace vosk_client {

struct NetworkEvent {
    struct ConnectLogin {
        std::string ip; // host name or address
        std::uint16_t port = 0;
    };
    struct ConnectWorld {
        std::string ip;
        std::uint16_t port = 0;
        std::uint32_t packet_codec_seed = 0;
        std::uint32_t login_token = 0;
        std::string password;
    };
    struct ConnectGame {
        std::string ip;
        std::uint16_t port = 0;
        std::uint32_t packet_codec_seed = 0;
        std::uint32_t login_token = 0;
        std::string password;
    };

    std::variant<ConnectLogin, ConnectWorld, ConnectGame> value;
};

} // namespace vosk_client
