// The whole client in the game, fed arbitrary game-server messages. The client joins the zone of
// the generated data with a fixed character; then each message the input makes (any alternative,
// any field values: ids never spawned, slots past the inventory, unknown zones, NaN positions,
// a despawn of the player) goes through the game connection's channel and a few frames of every
// system run after it. No frame may fail or take longer than the bound, and the world may not hold
// more entities than the messages could have made.

#include <array>
#include <utility>

#include "fuzz/client_app_input.hpp"
#include "fuzz/fuzz_target.hpp"
#include "fuzz/server_message_input.hpp"
#include "src/resources/client_entity_list.hpp"
#include "testing/game/game_messages.hpp"
#include "vosk-game-common/src/quest_state.hpp"

namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using vosk_client::AppState;

constexpr std::size_t player_id = 1;
constexpr float start = 520000.0f;
// The most entities one message and its frames may add: a character's model parts, its effects,
// damage digits, a projectile.
constexpr std::size_t entities_per_message = 256;

constexpr auto every_message = [] {
    std::array<std::size_t, gc::server_message_kind_count> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = i;
    }
    return out;
}();

std::vector<gc::ServerMessage> join_messages() {
    std::vector<gc::ServerMessage> out;
    out.emplace_back(sm::ConnectionRequestSuccess{});
    out.emplace_back(vosk_testing_game::character_data("Fuzz", {start, start, 0.0f}, 1));
    out.emplace_back(sm::CharacterDataItems{});
    out.emplace_back(sm::CharacterDataQuest{});
    out.emplace_back(vosk_testing_game::join_zone(player_id));
    return out;
}

// Takes the client into the game, its zone loaded.
void join(vosk_fuzz::FuzzClient& client) {
    client.connect<vosk_client::GameConnection>();
    for (auto& message : join_messages()) {
        client.send(std::move(message));
    }
    for (int i = 0; i < 8; ++i) {
        client.frame();
    }
}

// Every message goes to the game connection.
void route(vosk_fuzz::FuzzClient& client, vosk_fuzz::ByteSource& in) {
    client.send(vosk_fuzz::server_message(in, every_message));
}

} // namespace

// Every input runs dozens of frames of the whole client: the replay takes a few of each seed's
// prefixes and damaged copies.
extern "C" std::size_t vosk_fuzz_replay_inputs_per_seed() {
    return 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One client for the process: each input joins anew after the last one's connection was lost.
    static vosk_fuzz::FuzzClient client(AppState::GameLogin);
    client.run_session(data, size, {.open = join, .route = route, .entities_per_message = entities_per_message});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    namespace tg = vosk_testing_game;
    const auto write = [](std::vector<gc::ServerMessage> messages) {
        vosk_fuzz::ByteSink out;
        for (const auto& message : messages) {
            vosk_fuzz::put_message(out, message, every_message);
        }
        return out.bytes;
    };
    std::vector<std::vector<std::uint8_t>> seeds;
    // Entities come, move, fight and go.
    {
        std::vector<gc::ServerMessage> m;
        m.emplace_back(tg::npc(2, 2));
        m.emplace_back(tg::monster(3, 3));
        m.emplace_back(tg::other_character(4, "Visitor"));
        m.emplace_back(tg::money_drop(5, 100));
        m.emplace_back(sm::MoveEntity{gc::ClientEntityId{3}, gc::ClientEntityId{1}, 100, start + 50.0f, start, 0, {}});
        m.emplace_back(sm::AttackEntity{gc::ClientEntityId{1}, gc::ClientEntityId{3}, 100, start + 50.0f, start, 0});
        m.emplace_back(sm::DamageEntity{
            gc::ClientEntityId{1}, gc::ClientEntityId{3}, gc::Damage{30, false, true}, true, false, {}});
        m.emplace_back(sm::StopMoveEntity{gc::ClientEntityId{4}, start, start, 0});
        m.emplace_back(sm::LocalChat{gc::ClientEntityId{4}, "hello"});
        m.emplace_back(sm::RemoveEntities{{gc::ClientEntityId{2}, gc::ClientEntityId{3}, gc::ClientEntityId{5}}});
        seeds.push_back(write(std::move(m)));
    }
    // The player's own state changes, then the player is despawned and teleported.
    {
        std::vector<gc::ServerMessage> m;
        m.emplace_back(sm::UpdateMoney{gc::Money{5000}});
        m.emplace_back(sm::UpdateLevel{gc::ClientEntityId{1}, gc::Level{11}, gc::ExperiencePoints{0}, gc::StatPoints{5},
                                       gc::SkillPoints{1}});
        m.emplace_back(sm::RemoveEntities{{gc::ClientEntityId{1}}});
        m.emplace_back(sm::Teleport{gc::ClientEntityId{1}, vosk_data::ZoneId(1), start, start, 0, 0});
        seeds.push_back(write(std::move(m)));
    }
    return seeds;
}
