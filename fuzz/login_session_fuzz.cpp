// The whole client at the login screen and the character selection, fed arbitrary login-server and
// world-server messages. Both connections are open with an account set; each message the input
// makes goes to one of them (a byte tells which) and a few frames of every system run after it.
// Server lists, channel lists, character lists, creations, deletions and selections with any
// values, replies that come twice or out of order, and either server closing at any point must
// leave a client that runs, shows its message and is back at the login screen once both
// connections are gone.
//
// The client has no packet codec keys, so a join or selection that names a server to connect to
// fails before any socket is opened: no input reaches the network.

#include <array>
#include <utility>

#include "fuzz/client_app_input.hpp"
#include "fuzz/fuzz_target.hpp"
#include "fuzz/server_message_input.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/login_resources.hpp"

namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using vosk_client::AppState;

// The character selection shows at most a list's characters and their model parts.
constexpr std::size_t entities_per_message = 512;

// The replies of the login and world servers come four times as often as the other kinds.
constexpr auto login_and_world_messages = [] {
    constexpr std::size_t first_game_message = vosk_fuzz::index_of<sm::CharacterData>;
    std::array<std::size_t, gc::server_message_kind_count + 3 * first_game_message + 3> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < gc::server_message_kind_count; ++i) {
        out[n++] = i;
    }
    for (int copy = 0; copy < 3; ++copy) {
        for (std::size_t i = 0; i < first_game_message; ++i) {
            out[n++] = i;
        }
        out[n++] = vosk_fuzz::index_of<sm::ReturnToCharacterSelect>;
    }
    return out;
}();

enum class To : std::uint8_t { Login, World };

// Entering the login screen forgets the account and the world connection, so they are set after.
void open(vosk_fuzz::FuzzClient& client) {
    client.frame();
    client.app.insert_resource(vosk_client::Account{"fuzz", "secret"});
    client.connect<vosk_client::LoginConnection>();
    client.connect<vosk_client::WorldConnection>();
    client.frame();
}

// A byte tells which server the message comes from.
void route(vosk_fuzz::FuzzClient& client, vosk_fuzz::ByteSource& in) {
    const auto to = static_cast<To>(in.byte() & 1);
    auto message = vosk_fuzz::server_message(in, login_and_world_messages);
    if (to == To::Login) {
        client.send<vosk_client::LoginConnection>(std::move(message));
    } else {
        client.send<vosk_client::WorldConnection>(std::move(message));
    }
}

} // namespace

// Every input runs dozens of frames of the whole client: the replay takes a few of each seed's
// prefixes and damaged copies.
extern "C" std::size_t vosk_fuzz_replay_inputs_per_seed() {
    return 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static vosk_fuzz::FuzzClient client(AppState::GameLogin);
    client.run_session(data, size, {.open = open, .route = route, .entities_per_message = entities_per_message});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    const auto write = [](std::vector<std::pair<To, gc::ServerMessage>> messages) {
        vosk_fuzz::ByteSink out;
        for (const auto& [to, message] : messages) {
            out.byte(static_cast<std::uint8_t>(to));
            vosk_fuzz::put_message(out, message, login_and_world_messages);
        }
        return out.bytes;
    };
    gc::CharacterListItem hero;
    hero.info.name = "Hero";
    hero.level = {12};
    gc::CharacterListItem leaving = hero;
    leaving.info.name = "Leaving";
    leaving.delete_time = gc::CharacterDeleteTime::from_seconds_remaining(600);

    std::vector<std::vector<std::uint8_t>> seeds;
    // The login road: the server list, a channel list, the join, then the world's character list,
    // a creation, a deletion and a selection.
    seeds.push_back(write({
        {To::Login, sm::ConnectionRequestSuccess{}},
        {To::Login, sm::LoginSuccess{{{1, "Server"}, {2, "Other"}}}},
        {To::Login, sm::ChannelList{1, {{1, "Channel"}}}},
        {To::Login, sm::JoinServerSuccess{}},
        {To::World, sm::ConnectionRequestSuccess{}},
        {To::World, sm::CharacterList{{hero, leaving}}},
        {To::World, sm::CreateCharacterSuccess{2}},
        {To::World, sm::DeleteCharacterStart{"Leaving", gc::CharacterDeleteTime::from_seconds_remaining(600)}},
        {To::World, sm::DeleteCharacterCancel{"Leaving"}},
        {To::World, sm::SelectCharacterSuccess{}},
    }));
    // Refusals at each step.
    seeds.push_back(write({
        {To::Login, sm::LoginError{}},
        {To::World, sm::CharacterList{{hero}}},
        {To::World, sm::CreateCharacterError{}},
        {To::World, sm::DeleteCharacterError{"Hero"}},
        {To::World, sm::ReturnToCharacterSelect{}},
        {To::World, sm::SelectCharacterError{}},
    }));
    return seeds;
}
