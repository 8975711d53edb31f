#pragma once

// Scripts of a fake login server and a fake world server for the login and character-select
// screens' tests, over the fake server core: an account's login with its server and channel lists,
// the join of a channel that hands the client over to the world server, the world server's
// acceptance and character list, its answers to creating, deleting and selecting characters, and
// every refusal the two servers can send. `ServerThread` plays a session on a thread of
// its own, so that a test can run the client's frames meanwhile.

#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/servers/fake_server.hpp"
#include "vosk-game-common/src/messages/character_list_item.hpp"

namespace vosk_testing_servers {

struct LoginAccount {
    std::string username;
    std::string password;
};

// What the login server offers: world servers (id, name) in order, and each one's channels.
struct LoginOffer {
    std::vector<std::pair<std::uint32_t, std::string>> servers;
    std::vector<std::vector<std::pair<std::uint8_t, std::string>>> channels; // by server, in order
};

// Where a joined channel sends the client.
struct WorldHandover {
    std::uint16_t port = 0;
    std::uint32_t login_token = 0;
    std::uint32_t packet_codec_seed = 0;
};

// Expects the connection (accepted) and the account's login, checked by name and password digest.
[[nodiscard]] std::vector<ScriptStep> login_steps(const LoginAccount& account);
// The login's success with the offer's servers, then one expected channel-list request and its
// answer per server, in order.
[[nodiscard]] std::vector<ScriptStep> server_list_steps(const LoginOffer& offer);
// Expects the join of that server and channel and hands the client over to the world server.
[[nodiscard]] std::vector<ScriptStep> join_steps(std::uint32_t server_id, std::uint8_t channel_id,
                                                 const WorldHandover& world);

// Refusals: of the login (result 2 invalid account, 3 invalid password, 4 already logged in, 1
// failed) and of a join (3 invalid channel; 1, 2, 4, 5, 6 invalid server, as a full server is
// refused).
[[nodiscard]] vosk_network_common::Packet login_refusal(std::uint8_t result);
[[nodiscard]] vosk_network_common::Packet join_refusal(std::uint8_t result);

// Expects the world connection request with the handed-over token and the account's password
// digest, accepts it, then expects the character-list request and answers with `characters`.
[[nodiscard]] std::vector<ScriptStep> world_steps(const WorldHandover& world, const std::string& password,
                                                  const std::vector<vosk_game_common::CharacterListItem>& characters);
// The character-select screen's requests, each expected with its values and answered as a world
// server that agrees: a creation of `name` (then the list request, answered with `characters`); a
// deletion (started) or an undeletion (cancelled) of that slot and name; the selection of that slot
// and name, which hands the client over to the game server.
[[nodiscard]] std::vector<ScriptStep>
create_character_steps(const std::string& name, const std::vector<vosk_game_common::CharacterListItem>& characters);
[[nodiscard]] std::vector<ScriptStep> delete_character_steps(std::uint8_t slot, const std::string& name,
                                                             bool is_delete);
// Where a selected character goes: the game server on 127.0.0.1.
using GameHandover = WorldHandover;
[[nodiscard]] std::vector<ScriptStep> select_character_steps(std::uint8_t slot, const std::string& name,
                                                             const GameHandover& game);
// The world server's packet that sends the player back to character selection.
[[nodiscard]] vosk_network_common::Packet return_to_character_select();

// Concatenates scripts.
[[nodiscard]] std::vector<ScriptStep> steps(std::initializer_list<std::vector<ScriptStep>> parts);

// Accepts one client on `server` and plays `play` with its session on a thread of its own. After
// the play the session stays open, as a real server keeps its clients, until `finish` (also done by
// the destructor) closes it and ends the thread; the server must outlive the thread.
class ServerThread {
public:
    using Play = std::function<std::expected<void, std::string>(FakeSession&)>;
    ServerThread(FakeServer& server, Play play);
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Closes the session once the play is over and waits for the thread; the first failure of the
    // accept or of the play.
    std::expected<void, std::string> finish();

private:
    std::promise<void> release_;
    std::thread thread_;
    std::expected<void, std::string> result_;
    bool finished_ = false;
};

// What a scripted play came to, for a test's expectation: "played", or the play's error.
inline std::string outcome(const std::expected<void, std::string>& played) {
    return played ? "played" : played.error();
}

} // namespace vosk_testing_servers
