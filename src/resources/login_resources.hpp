#pragma once

// The login screen's resources:
// - `LoginState`: its step, present only while the application is on the login screen;
// - `Account`: the account of the last accepted login; the world and game connections hand its
//   password to their servers;
// - `ServerList`: the world servers and their channels as the login server sent them, and the
//   server and channel chosen last on this screen.
// Plain values; main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace vosk_client {

enum class LoginState : std::uint8_t {
    Input,          // the form accepts a login
    WaitServerList, // login sent, waiting for the server list
    ServerSelect,   // server list shown
    JoiningServer,  // a server and channel were chosen, waiting for the world server
};

struct Account {
    std::string username;
    std::string password;
    friend bool operator==(const Account&, const Account&) = default;
};

struct ServerListGameServer {
    std::string name;
    std::uint64_t id = 0; // the channel's 8-bit id
    friend bool operator==(const ServerListGameServer&, const ServerListGameServer&) = default;
};

struct ServerListWorldServer {
    std::string name;
    std::vector<ServerListGameServer> game_servers; // empty until that server's channel list arrives
    std::uint64_t id = 0;                           // the server's 32-bit id
    friend bool operator==(const ServerListWorldServer&, const ServerListWorldServer&) = default;
};

struct ServerList {
    std::vector<ServerListWorldServer> world_servers; // in the order the server sent them
    std::optional<std::uint64_t> selected_world_server_id;
    std::optional<std::uint64_t> selected_game_server_id;
    friend bool operator==(const ServerList&, const ServerList&) = default;
};

} // namespace vosk_client

// The password never appears in debug text.
template <>
struct fmt::formatter<vosk_client::Account> : fmt::formatter<std::string_view> {
    auto format(const vosk_client::Account& account, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Account {{ username: {:?}, password: \"<redacted>\" }}", account.username);
    }
};
