#pragma once

// A request of the login screen, from the login form, the server list or automatic login: log in
// with an account, or join a world server's channel. `login_event_system` turns it into connection
// requests. Holds the password in plain text: it has no text form and is never logged.

#include <cstdint>
#include <string>
#include <variant>

namespace vosk_client {

struct LoginEvent {
    struct Login {
        std::string username;
        std::string password;
        friend bool operator==(const Login&, const Login&) = default;
    };
    struct SelectServer {
        std::uint64_t server_id = 0;
        std::uint64_t channel_id = 0;
        friend bool operator==(const SelectServer&, const SelectServer&) = default;
    };

    std::variant<Login, SelectServer> value;
    friend bool operator==(const LoginEvent&, const LoginEvent&) = default;
};

} // namespace vosk_client
