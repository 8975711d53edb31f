/*
 * Builds the login and world servers' halves of a client's way to the game as lists of expected
 * requests and replies, and plays them beside a test. Each builder covers one stage, so a test
 * joins the stages it needs with `steps` and hands the result to `run_script`. The login stages
 * belong to one session and the world stages to a second one, tied together by the token and port
 * of a `WorldHandover`. Checks return a message for a wrong request and nothing for a right one.
 * `ServerThread` accepts the client and runs the play on its own thread, holding the session until
 * `finish`.
 */
#include "testing/servers/fake_login_server.hpp"

#include <optional>

#include "vosk-game-common/src/password.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

namespace vosk_testing_servers {

namespace lcp = vosk_network_zarn::login_client_packets;
namespace lsp = vosk_network_zarn::login_server_packets;
namespace wcp = vosk_network_zarn::world_client_packets;
namespace wsp = vosk_network_zarn::world_server_packets;
using vosk_network_common::Packet;

namespace {

std::string digest(const std::string& password) {
    return vosk_game_common::Password{vosk_game_common::Password::Plaintext{password}}.to_md5();
}

} // namespace

// Ends on the awaited login request without answering it, so that a test can follow with
// `server_list_steps` for a success or send a `login_refusal` instead. The check holds its own
// copy of the account, because the script is played after this call has returned.
std::vector<ScriptStep> login_steps(const LoginAccount& account) {
    std::vector<ScriptStep> s;
    s.emplace_back(Expect{lcp::PacketClientConnect::command});
    s.emplace_back(Reply{lsp::PacketConnectionReply{}.write()});
    s.emplace_back(
        Expect{lcp::PacketClientLoginRequest::command, [account](const Packet& p) -> std::optional<std::string> {
                   auto request = lcp::PacketClientLoginRequest::read(p);
                   // An unreadable packet is tested first, since the fields may be read only after
                   // a successful parse. The name comes before the password so that the message
                   // tells which of the two was wrong.
                   if (!request || request->username != account.username) {
                       return "login request for another account";
                   }
                   if (request->password_md5 != digest(account.password)) {
                       return "login request with another password";
                   }
                   return std::nullopt;
               }});
    return s;
}

// Starts with the reply that `login_steps` leaves open. The client must ask for the channels in
// the order of `offer.servers`: with servers 5 and 7, a first request for 7 fails the script.
std::vector<ScriptStep> server_list_steps(const LoginOffer& offer) {
    std::vector<ScriptStep> s;
    s.emplace_back(Reply{lsp::PacketServerLoginReply{0, offer.servers}.write()});
    for (std::size_t i = 0; i < offer.servers.size(); ++i) {
        const std::uint32_t id = offer.servers[i].first;
        s.emplace_back(
            Expect{lcp::PacketClientChannelList::command, [id](const Packet& p) -> std::optional<std::string> {
                       auto request = lcp::PacketClientChannelList::read(p);
                       if (!request || request->server_id != id) {
                           return "channel list request out of order";
                       }
                       return std::nullopt;
                   }});
        // `offer.channels` may be shorter than `offer.servers`; a server without an entry is
        // answered with an empty list instead of an access past the end.
        const auto channels =
            i < offer.channels.size() ? offer.channels[i] : std::vector<std::pair<std::uint8_t, std::string>>{};
        s.emplace_back(Reply{lsp::PacketServerChannelList{id, channels}.write()});
    }
    return s;
}

std::vector<ScriptStep> join_steps(std::uint32_t server_id, std::uint8_t channel_id, const WorldHandover& world) {
    std::vector<ScriptStep> s;
    s.emplace_back(Expect{lcp::PacketClientSelectServer::command,
                          [server_id, channel_id](const Packet& p) -> std::optional<std::string> {
                              auto request = lcp::PacketClientSelectServer::read(p);
                              if (!request || request->server_id != server_id || request->channel_id != channel_id) {
                                  return "join of another server or channel";
                              }
                              return std::nullopt;
                          }});
    // The reply names the loopback address because `FakeServer` listens only there. `world.port`
    // must therefore be the port of the server that will play `world_steps`, and the same token
    // must reach both scripts.
    s.emplace_back(Reply{
        lsp::PacketServerSelectServer{0, world.login_token, world.packet_codec_seed, "127.0.0.1", world.port}.write()});
    return s;
}

// The result goes out unchanged with an empty server list. It must not be 0, the value
// `server_list_steps` sends for a success.
Packet login_refusal(std::uint8_t result) {
    return lsp::PacketServerLoginReply{result, {}}.write();
}

// Token, seed, address and port stay empty, as there is nowhere to send the client. A result of 0
// would be the acceptance of `join_steps`.
Packet join_refusal(std::uint8_t result) {
    return lsp::PacketServerSelectServer{result, 0, 0, "", 0}.write();
}

// The digest is computed once, while the script is built, and the check compares it with the one
// the client sends; the plain password is not kept in the script.
std::vector<ScriptStep> world_steps(const WorldHandover& world, const std::string& password,
                                    const std::vector<vosk_game_common::CharacterListItem>& characters) {
    std::vector<ScriptStep> s;
    s.emplace_back(
        Expect{wcp::PacketClientConnectRequest::command,
               [token = world.login_token, md5 = digest(password)](const Packet& p) -> std::optional<std::string> {
                   auto request = wcp::PacketClientConnectRequest::read(p);
                   if (!request || request->login_token != token || request->password_md5 != md5) {
                       return "world connection request with another token or password";
                   }
                   return std::nullopt;
               }});
    s.emplace_back(Reply{wsp::PacketConnectionReply{0, 1}.write()});
    s.emplace_back(Expect{wcp::PacketClientCharacterList::command});
    s.emplace_back(Reply{wsp::PacketServerCharacterList{characters}.write()});
    return s;
}

// `characters` is sent exactly as given: nothing here adds the new character, so the caller must
// include it for the client to see it in the second list.
std::vector<ScriptStep> create_character_steps(const std::string& name,
                                               const std::vector<vosk_game_common::CharacterListItem>& characters) {
    std::vector<ScriptStep> s;
    s.emplace_back(
        Expect{wcp::PacketClientCreateCharacter::command, [name](const Packet& p) -> std::optional<std::string> {
                   auto request = wcp::PacketClientCreateCharacter::read(p);
                   if (!request || request->name != name) {
                       return "creation of another character than " + name;
                   }
                   return std::nullopt;
               }});
    s.emplace_back(Reply{wsp::PacketServerCreateCharacterReply{0, false}.write()});
    s.emplace_back(Expect{wcp::PacketClientCharacterList::command});
    s.emplace_back(Reply{wsp::PacketServerCharacterList{characters}.write()});
    return s;
}

std::vector<ScriptStep> delete_character_steps(std::uint8_t slot, const std::string& name, bool is_delete) {
    std::vector<ScriptStep> s;
    s.emplace_back(Expect{wcp::PacketClientDeleteCharacter::command,
                          [slot, name, is_delete](const Packet& p) -> std::optional<std::string> {
                              auto request = wcp::PacketClientDeleteCharacter::read(p);
                              if (!request || request->slot != slot || request->name != name ||
                                  request->is_delete != is_delete) {
                                  return "another deletion request than slot " + std::to_string(slot) + " " + name;
                              }
                              return std::nullopt;
                          }});
    // The reply repeats the name from the script, which equals the requested one once the check
    // has passed. The flag picks the answer: a deletion starts with a default delete time, an
    // undeletion reports the cancellation.
    wsp::PacketServerDeleteCharacterReply reply;
    reply.name = name;
    if (is_delete) {
        reply.result = wsp::PacketServerDeleteCharacterReply::Started{vosk_game_common::CharacterDeleteTime{}};
    } else {
        reply.result = wsp::PacketServerDeleteCharacterReply::Cancelled{};
    }
    s.emplace_back(Reply{reply.write()});
    return s;
}

std::vector<ScriptStep> select_character_steps(std::uint8_t slot, const std::string& name, const GameHandover& game) {
    std::vector<ScriptStep> s;
    s.emplace_back(
        Expect{wcp::PacketClientSelectCharacter::command, [slot, name](const Packet& p) -> std::optional<std::string> {
                   auto request = wcp::PacketClientSelectCharacter::read(p);
                   if (!request || request->slot != slot || request->name != name) {
                       return "selection of another character than slot " + std::to_string(slot) + " " + name;
                   }
                   return std::nullopt;
               }});
    // Here the port comes first and the address last, unlike in the reply of `join_steps`; port,
    // token and seed are all plain integers, so a swap could go unnoticed by the compiler.
    s.emplace_back(
        Reply{wsp::PacketServerMoveServer{game.port, game.login_token, game.packet_codec_seed, "127.0.0.1"}.write()});
    return s;
}

Packet return_to_character_select() {
    return Packet::with_data(wsp::return_to_character_select_command, {});
}

// The parts are copied, not moved, because the elements of an initializer list are const. Empty
// parts add nothing.
std::vector<ScriptStep> steps(std::initializer_list<std::vector<ScriptStep>> parts) {
    std::vector<ScriptStep> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The thread starts in the constructor's body, when the members declared after `thread_`, such as
// `result_`, already exist. The future is taken before the thread runs. The session is local to
// the thread, so waiting for the release is what keeps it open after the play. A failed accept
// returns at once without waiting.
ServerThread::ServerThread(FakeServer& server, Play play) {
    thread_ = std::thread([this, &server, play = std::move(play), released = release_.get_future()] {
        auto session = server.accept();
        if (!session) {
            result_ = std::unexpected("accept: " + session.error());
            return;
        }
        result_ = play(*session);
        released.wait();
    });
}

// A `std::thread` that is still joinable when destroyed terminates the program, so the destructor
// joins it even if the test never called `finish`.
ServerThread::~ServerThread() {
    (void)finish();
}

// May be called repeatedly, but from one thread at a time. The flag is needed because a second
// `set_value` or `join` would throw. The release is given before the join, otherwise the thread
// would wait forever; `result_` needs no lock, as it is read only after the join.
std::expected<void, std::string> ServerThread::finish() {
    if (!finished_) {
        release_.set_value();
        thread_.join();
        finished_ = true;
    }
    return result_;
}

} // namespace vosk_testing_servers
