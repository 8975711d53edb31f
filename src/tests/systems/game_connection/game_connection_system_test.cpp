// The game connection system's frame: the drain, the end of a session, the lost connection, the
// kinds that are only logged, and ids the entity table has no slot for.

#include "src/systems/game_connection/game_connection_system.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include "src/components/command.hpp"
#include "src/resources/server_connection.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/game/game_messages.hpp"
#include "vosk-core/src/limits.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using vosk_game_common::ServerMessage;
using vosk_testing_game::GameMessageWorld;
using vosk_testing_game::monster;

constexpr std::string_view lost_line = "Game server connection error: connection lost";

sm::MoveEntity move_entity_to(std::size_t id, float x) {
    sm::MoveEntity move;
    move.entity_id = {id};
    move.x = x;
    return move;
}

std::optional<Command> next_command(GameMessageWorld& w, std::size_t id) {
    const auto* next = w.get<NextCommand>(*w.entity(id));
    return next != nullptr ? next->command : std::nullopt;
}

TEST(GameConnectionSystem, does_nothing_without_a_connection_and_logs_nothing_on_an_empty_channel) {
    GameMessageWorld w;
    w.frame();
    EXPECT_TRUE(w.connected());
    w.world().remove_resource<GameConnection>();
    w.frame();
    w.frame();
    EXPECT_FALSE(w.connected());
    EXPECT_TRUE(w.log_lines().empty());
    EXPECT_TRUE(w.message_boxes().empty());
}

TEST(GameConnectionSystem, applies_every_waiting_message_in_arrival_order_in_one_frame) {
    GameMessageWorld w;
    std::vector<ServerMessage> messages{ServerMessage{monster(1, 1)}};
    for (int i = 1; i <= 9; ++i) {
        messages.push_back(ServerMessage{move_entity_to(1, static_cast<float>(i))});
    }
    w.apply(std::move(messages));
    ASSERT_TRUE(w.entity(1));
    const auto command = next_command(w, 1);
    ASSERT_TRUE(command);
    EXPECT_EQ(std::get<CommandMove>(command->value).destination.x, 9.0f);
}

// A logout the client asked for ends the session quietly; one it did not ask for is a loss.
TEST(GameConnectionSystem, logout_removes_the_connection_and_leaves_the_rest_of_the_channel_unread) {
    for (const bool leaving : {true, false}) {
        SCOPED_TRACE(leaving ? "asked for" : "not asked for");
        GameMessageWorld w(vosk_testing_game::sample_game_data(), AppState::Game);
        w.world().resource_mut<GameConnection>()->leaving = leaving ? Leaving::Logout : Leaving::No;
        w.apply({ServerMessage{monster(1, 1)}, ServerMessage{sm::LogoutSuccess{}}, ServerMessage{monster(2, 1)}});
        EXPECT_FALSE(w.connected());
        EXPECT_TRUE(w.entity(1));
        EXPECT_FALSE(w.entity(2));
        w.frame();
        EXPECT_FALSE(w.entity(2));
        if (leaving) {
            EXPECT_TRUE(w.log_lines().empty());
            EXPECT_TRUE(w.message_boxes().empty());
            EXPECT_EQ(w.state(), AppState::Game);
        } else {
            EXPECT_EQ(w.log_lines(), std::vector<std::string>{std::string(lost_line)});
            EXPECT_EQ(w.message_boxes(), std::vector<std::string>{"Game server error: connection lost"});
            EXPECT_EQ(w.state(), AppState::GameLogin);
        }
    }
}

// A flood is applied a frame's share at a time, in order, and the frames go on meanwhile.
TEST(GameConnectionSystem, a_flood_is_spread_over_frames_of_a_bounded_number_of_messages) {
    GameMessageWorld w(vosk_testing_game::sample_game_data(), AppState::Game);
    const std::size_t flood = 2 * game_messages_per_frame + 10;
    for (std::size_t i = 0; i < flood; ++i) {
        w.send(monster(1 + i, 1));
    }
    w.frame();
    EXPECT_TRUE(w.entity(game_messages_per_frame));
    EXPECT_FALSE(w.entity(game_messages_per_frame + 1));
    w.frame();
    EXPECT_TRUE(w.entity(2 * game_messages_per_frame));
    EXPECT_FALSE(w.entity(2 * game_messages_per_frame + 1));
    w.frame();
    EXPECT_TRUE(w.entity(flood));
    EXPECT_TRUE(w.connected());
}

TEST(GameConnectionSystem, a_refused_connection_request_is_a_lost_connection_whatever_its_error) {
    for (const auto error : {gc::ConnectionRequestError::Failed, gc::ConnectionRequestError::InvalidToken,
                             gc::ConnectionRequestError::InvalidPassword}) {
        GameMessageWorld w;
        w.apply({ServerMessage{sm::ConnectionRequestError{error}}, ServerMessage{monster(1, 1)}});
        EXPECT_FALSE(w.connected());
        EXPECT_FALSE(w.entity(1));
        EXPECT_EQ(w.log_lines(), std::vector<std::string>{std::string(lost_line)});
    }
}

TEST(GameConnectionSystem, a_channel_closing_after_three_messages_applies_them_then_reports_the_loss) {
    GameMessageWorld w;
    w.send(monster(1, 1));
    w.send(monster(2, 1));
    w.send(monster(3, 1));
    w.close_channel();
    w.frame();
    EXPECT_TRUE(w.entity(1) && w.entity(2) && w.entity(3));
    EXPECT_FALSE(w.connected());
    EXPECT_EQ(w.log_lines(), std::vector<std::string>{std::string(lost_line)});
}

// In the game, and during the join from the character selection, a lost connection shows a message
// box and goes back to the login screen, unless the client itself was leaving; elsewhere the
// warning is all.
TEST(GameConnectionSystem, a_lost_connection_in_the_game_or_its_join_is_shown_and_leads_to_the_login) {
    struct Case {
        AppState state;
        Leaving leaving;
        bool shown;
        AppState after;
    };
    for (const Case& c : {Case{AppState::Game, Leaving::No, true, AppState::GameLogin},
                          Case{AppState::Game, Leaving::Logout, false, AppState::Game},
                          Case{AppState::GameCharacterSelect, Leaving::No, true, AppState::GameLogin},
                          Case{AppState::GameCharacterSelect, Leaving::Logout, false, AppState::GameCharacterSelect},
                          Case{AppState::GameLogin, Leaving::No, false, AppState::GameLogin}}) {
        GameMessageWorld w(vosk_testing_game::sample_game_data(), c.state);
        w.world().resource_mut<GameConnection>()->leaving = c.leaving;
        w.close_channel();
        w.frame();
        EXPECT_FALSE(w.connected());
        EXPECT_EQ(w.log_lines(), std::vector<std::string>{std::string(lost_line)});
        EXPECT_EQ(w.message_boxes(), c.shown ? std::vector<std::string>{"Game server error: connection lost"}
                                             : std::vector<std::string>{});
        EXPECT_EQ(w.state(), c.after);
    }
}

// The game server may end the session before the world server's answer to a return to character
// selection arrives; without that answer (no world connection, or none within the wait) the player
// would stay in a world no server plays, so it is a loss. Whichever way the session ends (closed,
// or confirmed as a logout) makes no difference.
TEST(GameConnectionSystem, a_return_to_character_selection_without_the_world_server_s_answer_is_a_loss) {
    const double wait = std::chrono::duration<double>(vosk_core::limits::character_select_return_wait).count();
    const std::vector<std::string> lost_box{"Game server error: connection lost"};
    struct Case {
        const char* name;
        bool world_connected;
        bool answered; // the world server's answer leaves the game state before the wait is over
        bool confirmed;
    };
    for (const Case& c :
         {Case{"no world connection", false, false, false}, Case{"no world connection, confirmed", false, false, true},
          Case{"no answer", true, false, false}, Case{"no answer, confirmed", true, false, true},
          Case{"answered", true, true, false}}) {
        SCOPED_TRACE(c.name);
        GameMessageWorld w(vosk_testing_game::sample_game_data(), AppState::Game);
        auto [world_tx, world_rx] = engine::channel<ServerMessage>(); // the world server's end stays open
        auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
        if (c.world_connected) {
            w.world().insert_resource(
                WorldConnection(std::move(client_tx), std::move(world_rx), connection_request(1, "pw")));
        }
        w.world().resource_mut<GameConnection>()->leaving = Leaving::CharacterSelect;
        if (c.confirmed) {
            w.send(sm::LogoutSuccess{});
        } else {
            w.close_channel();
        }
        w.frame();
        EXPECT_FALSE(w.connected());
        EXPECT_TRUE(w.message_boxes().empty()) << "the end of the session was asked for";
        if (!c.world_connected) {
            w.frame();
            EXPECT_EQ(w.message_boxes(), lost_box) << "no answer can come";
            w.frame();
            EXPECT_EQ(w.state(), AppState::GameLogin);
            continue;
        }
        w.app.advance(wait - 0.5);
        w.frame();
        EXPECT_TRUE(w.message_boxes().empty()) << "the answer may still come";
        if (c.answered) {
            w.world().resource_mut<engine::Pending<AppState>>()->set(AppState::GameLogin);
            w.frame();
        }
        w.app.advance(1.0);
        w.frame();
        w.frame();
        EXPECT_EQ(w.message_boxes(), c.answered ? std::vector<std::string>{} : lost_box);
        EXPECT_EQ(w.state(), AppState::GameLogin);
        w.app.advance(60.0);
        w.frame();
        w.frame();
        EXPECT_EQ(w.message_boxes().size(), c.answered ? 0u : 1u) << "one message per loss";
    }
}

// Emplaced, not built from a whole variant: moving a variant of every kind compiles its dispatch in
// this unit (about a minute), which ServerMessage keeps in its own files.
template <std::size_t I>
ServerMessage message_of_kind() {
    ServerMessage message;
    message.value.emplace<I>();
    return message;
}

// Replies of the login and world servers, the kinds without client behaviour, and the cast start.
TEST(GameConnectionSystem, logs_unexpected_and_unimplemented_kinds_and_ignores_the_cast_start) {
    struct Case {
        ServerMessage message;
        std::string line; // empty: no line at all
    };
    const std::string unexpected = "Received unexpected game server message";
    std::vector<Case> cases;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (cases.push_back({message_of_kind<I + 2>(), unexpected}), ...);
    }
    (std::make_index_sequence<15>{});
    cases.push_back({ServerMessage{sm::ReturnToCharacterSelect{}}, unexpected});
    cases.push_back({ServerMessage{sm::LogoutFailed{}}, "Received unimplemented ServerMessage::LogoutFailed"});
    cases.push_back({ServerMessage{sm::CraftInsertGem{}}, "Received unimplemented ServerMessage::CraftInsertGem"});
    cases.push_back(
        {ServerMessage{sm::CraftInsertGemError{}}, "Received unimplemented ServerMessage::CraftInsertGemError"});
    cases.push_back(
        {ServerMessage{sm::RepairedItemUsingNpc{}}, "Received unimplemented ServerMessage::RepairedItemUsingNpc"});
    cases.push_back({ServerMessage{sm::StartCastingSkill{{1}}}, ""});
    ASSERT_EQ(cases.size(), 21u);

    for (Case& c : cases) {
        const std::string kind = fmt::format("{}", c.message);
        GameMessageWorld w;
        const engine::Entity placed = w.place(1, Command{Command::Stop{}}, NextCommand{});
        const std::size_t entities = w.world().entity_count();
        w.apply({std::move(c.message)});
        EXPECT_EQ(w.log_lines(), c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line})
            << kind;
        EXPECT_TRUE(w.connected()) << kind;
        EXPECT_EQ(w.world().entity_count(), entities) << kind;
        EXPECT_EQ(w.entity(1), placed) << kind;
        EXPECT_FALSE(w.get<NextCommand>(placed)->command) << kind;
    }
}

TEST(GameConnectionSystem, connection_success_empties_the_slots_and_keeps_the_entities_player_and_zone) {
    GameMessageWorld w;
    w.apply({ServerMessage{vosk_testing_game::character_data("Tester", {}, 3)},
             ServerMessage{vosk_testing_game::join_zone(7)}, ServerMessage{monster(1, 1)}});
    const engine::Entity monster_entity = *w.entity(1);
    const engine::Entity player = *w.player();
    w.apply({ServerMessage{sm::ConnectionRequestSuccess{0x1234}}});
    EXPECT_TRUE(std::none_of(w.entity_list().entities.begin(), w.entity_list().entities.end(),
                             [](const auto& slot) { return slot.has_value(); }));
    EXPECT_TRUE(w.world().contains(monster_entity));
    EXPECT_EQ(w.player(), player);
    EXPECT_EQ(w.entity_list().local_player_id, gc::ClientEntityId{7});
    EXPECT_EQ(w.entity_list().current_zone_id, vosk_data::ZoneId(3));
}

// Every kind reaches the dispatch safely in a world with a player and an entity, and only the
// end of a session or a refused request ends it.
// The world is built in one loop body, not once per kind: a body per kind made this file the
// slowest unit of the build.
TEST(GameConnectionSystem, every_kind_of_message_is_dispatched_without_harm) {
    std::vector<ServerMessage> kinds;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (kinds.push_back(message_of_kind<I>()), ...);
    }
    (std::make_index_sequence<gc::server_message_kind_count>{});
    ASSERT_EQ(kinds.size(), gc::server_message_kind_count);
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        GameMessageWorld w;
        w.apply({ServerMessage{vosk_testing_game::character_data("Tester")},
                 ServerMessage{vosk_testing_game::join_zone(0)}, ServerMessage{monster(1, 1)}});
        w.apply({std::move(kinds[kind])});
        const bool ends = kind == 1 || kind == 54;
        EXPECT_EQ(w.connected(), !ends) << "kind " << kind;
    }
}

// The player and an entity still recorded but despawned by the game (a death, the exit from the game
// state): no kind of message brings them back or fails on them.
TEST(GameConnectionSystem, every_kind_is_harmless_for_a_recorded_player_and_entity_that_are_gone) {
    std::vector<ServerMessage> kinds;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (kinds.push_back(message_of_kind<I>()), ...);
    }
    (std::make_index_sequence<gc::server_message_kind_count>{});
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        GameMessageWorld w;
        w.apply({ServerMessage{vosk_testing_game::character_data("Tester")},
                 ServerMessage{vosk_testing_game::join_zone(0)}, ServerMessage{monster(1, 1)}});
        const engine::Entity player = *w.player();
        const engine::Entity other = *w.entity(1);
        w.world().despawn(player);
        w.world().despawn(other);
        const std::size_t before = w.world().entity_count();
        w.apply({std::move(kinds[kind])});
        w.frame();
        EXPECT_FALSE(w.world().contains(player)) << kind;
        EXPECT_FALSE(w.world().contains(other)) << kind;
        // At most the entity of a spawn message.
        EXPECT_LE(w.world().entity_count(), before + 1) << kind;
    }
}

// The wire carries 16-bit ids, so 65,535 arrives although the table ends at 65,534.
TEST(GameConnectionSystem, ids_without_a_slot_are_dropped_with_thinned_out_warnings) {
    GameMessageWorld w;
    w.apply({ServerMessage{vosk_testing_game::character_data("Tester")}, ServerMessage{monster(1, 1)}});
    const std::size_t entities = w.world().entity_count();
    w.apply({ServerMessage{monster(65535, 1)}, ServerMessage{move_entity_to(65535, 1.0f)},
             ServerMessage{sm::AttackEntity{{1}, {70000}}}, ServerMessage{vosk_testing_game::join_zone(65535)},
             ServerMessage{sm::RemoveEntities{{{65535}, {1}}}}});
    EXPECT_EQ(w.world().entity_count(), entities - 1); // only entity 1 went
    EXPECT_FALSE(w.entity_list().local_player_id);
    EXPECT_EQ(w.entity_list().ids_without_slot, 5u);
    std::size_t warnings = 0;
    for (const auto& line : w.app.logs().lines()) {
        warnings += line.text.starts_with("Ignoring entity id") ? 1 : 0;
    }
    EXPECT_EQ(warnings, 3u); // the 1st, 2nd and 4th
}

} // namespace
} // namespace vosk_client
