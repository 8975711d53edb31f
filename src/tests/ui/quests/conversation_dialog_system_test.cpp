// The conversation window over the generated data: a generated NPC's talk opened, answered with
// number keys and the mouse, and its quest trigger sent through the network thread to a fake game
// server; the window drawn on llvmpipe.

#include "src/ui/quests/conversation_dialog_system.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "src/startup/load_game_data_zarn.hpp"
#include "src/tests/protocol/network_test_support.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "testing/sample_data/event_files.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "testing/servers/fake_server.hpp"
#include "vosk-game-common/src/quest_state.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace zarn = vosk_network_zarn;

constexpr const char* conversation_path = "3DDATA/EVENT/SAMPLE_001.CON";
constexpr std::uint32_t game_seed = 0x0C0FFEE5;

std::string text_of(const engine::LayoutJob& job) {
    std::string out;
    for (const auto& section : job.sections) {
        out += section.text;
    }
    return out;
}

// The generated data on top of the window fixture's, loaded as the client loads it, a player
// "Tester" of level 12 at (520000, 520000) and the NPC "npc 1" 300 units away.
struct ConversationApp {
    explicit ConversationApp(const std::function<void(engine::TestApp&)>& setup = {})
        : app([&](engine::TestApp& a) {
              a.add_systems(engine::Startup, engine::system<&load_game_data_zarn>());
              if (setup) {
                  setup(a);
              }
          }) {
        vosk_testing_sample_data::add_to_device(
            vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small), *app.device);
        app.load();
        gc::CharacterInfo info;
        info.name = "Tester";
        auto& world = app.world();
        player = world.spawn(PlayerCharacter{}, gc::AbilityValues{}, info, gc::BasicStats{}, gc::Equipment{},
                             gc::ExperiencePoints{}, gc::HealthPoints{}, gc::Inventory{}, gc::Level{12},
                             gc::ManaPoints{}, gc::MoveSpeed{});
        world.insert(player, gc::SkillPoints{}, gc::Stamina{}, gc::StatPoints{}, gc::Team{}, gc::UnionMembership{},
                     gc::QuestState{}, Position{engine::Vec3(520000.0f, 520000.0f, 0.0f)});
        npc = world.spawn(ClientEntityName{"npc 1"}, Position{engine::Vec3(520300.0f, 520000.0f, 0.0f)});
    }

    void open(ConversationDialogEvent event) {
        app.world().resource_mut<engine::Events<ConversationDialogEvent>>()->send(std::move(event));
        app.frame();
    }
    void open_npc() { open({ConversationDialogEvent::OpenNpcDialog{npc, conversation_path}}); }

    [[nodiscard]] const ConversationDialogState* conversation() {
        const auto& state = *app.world().resource<UiStateConversationDialog>();
        return state.conversation ? &*state.conversation : nullptr;
    }
    [[nodiscard]] std::string message() { return text_of(conversation()->page.message); }
    [[nodiscard]] std::vector<std::string> answers() {
        std::vector<std::string> out;
        for (const auto& r : conversation()->page.responses) {
            out.push_back(text_of(r.text));
        }
        return out;
    }
    // The press, then the frame that takes the release.
    void press(engine::KeyCode key) {
        app.key(key);
        app.frames(2);
    }

    test::WindowTestApp app;
    engine::Entity player;
    engine::Entity npc;
};

TEST(ConversationDialogWindow, opens_greets_by_name_and_follows_answers_until_one_ends_it) {
    ConversationApp c;
    c.open_npc();
    ASSERT_NE(c.conversation(), nullptr);
    EXPECT_EQ(c.message(), "Welcome, Tester. You are level 12.");
    EXPECT_EQ(c.answers(), (std::vector<std::string>{"1. Tell me about the ring.", "2. Goodbye."}));
    EXPECT_FALSE(c.app.window_rect(conversation_window_id).size().x <= 0.0f);

    c.press(engine::KeyCode::Digit3); // only two answers: nothing
    EXPECT_EQ(c.message(), "Welcome, Tester. You are level 12.");
    c.press(engine::KeyCode::Digit1);
    EXPECT_EQ(c.message(), "The ring was lost by the river.\nWill you look for it?");
    EXPECT_EQ(c.answers(), (std::vector<std::string>{"1. I will look for it.", "2. Not now."}));
    c.press(engine::KeyCode::Digit2); // its menu shows nothing
    EXPECT_EQ(c.conversation(), nullptr);
    c.app.frame();
    EXPECT_EQ(c.app.window_rect(conversation_window_id).size().x, 0.0f);
}

TEST(ConversationDialogWindow, repeated_pieces_of_no_height_add_no_rows) {
    // A sprite sheet whose middle pieces end a row above where they start: their height is 0.
    ConversationApp c;
    c.open_npc();
    ASSERT_NE(c.conversation(), nullptr);
    const float before = c.app.window_rect(conversation_window_id).height();
    auto& sprites = *c.app.world().resource_mut<UiStateConversationDialog>()->sprites;
    const float middles = sprites[1].height + sprites[4].height; // the message's and the answers'
    sprites[1].height = 0.0f;
    sprites[4].height = 0.0f;
    c.app.frames(2);
    const float after = c.app.window_rect(conversation_window_id).height();
    EXPECT_TRUE(std::isfinite(after));
    EXPECT_LE(after, before - middles) << "at least one row of each is gone";
    EXPECT_GT(after, 0.0f);
}

// A page taller than the screen stands from the top of the screen down, so that its title, its
// message and its close button stay in reach (centred, they went off the top, and an event's talk,
// which no distance closes, could not be left).
TEST(ConversationDialogWindow, a_page_taller_than_the_screen_keeps_its_top_and_close_button_on_screen) {
    for (const bool long_message : {true, false}) {
        SCOPED_TRACE(long_message ? "a long message" : "many answers");
        ConversationApp c;
        c.open_npc();
        ASSERT_NE(c.conversation(), nullptr);
        GeneratedDialog& page = c.app.world().resource_mut<UiStateConversationDialog>()->conversation->page;
        if (long_message) {
            for (int i = 0; i < 80; ++i) {
                page.message.append("The ring was lost by the river.\n", page.message.sections.front().format);
            }
        } else {
            const GeneratedDialogResponse answer = page.responses.front();
            page.responses.assign(60, answer);
        }
        c.app.frames(2);
        const engine::Rect rect = c.app.window_rect(conversation_window_id);
        ASSERT_GT(rect.height(), test::window_test_screen.y);
        EXPECT_EQ(rect.min.y, 0.0f);
        EXPECT_NEAR(rect.center().x, test::window_test_screen.x / 2.0f, 1.0f);
        c.app.click(rect.min + engine::Vec2{336.0f, 11.0f});
        EXPECT_EQ(c.conversation(), nullptr) << "the close button takes the click";
    }
}

TEST(ConversationDialogWindow, walking_away_or_a_new_event_closes_and_events_have_no_distance) {
    ConversationApp c;
    c.open_npc();
    ASSERT_NE(c.conversation(), nullptr);
    // A number typed into the chat line picks no answer.
    c.app.key(engine::KeyCode::Enter);
    c.app.frames(4);
    ASSERT_TRUE(c.app.gui().wants_keyboard_input());
    c.app.key(engine::KeyCode::Digit1);
    c.app.type("1");
    c.app.frames(2);
    EXPECT_EQ(c.message(), "Welcome, Tester. You are level 12.");

    c.app.world().get_mut<Position>(c.player)->position.x = 520000.0f - 101.0f; // 401 from the NPC
    c.app.frame();
    EXPECT_EQ(c.conversation(), nullptr);

    // An event dialog has no owner to walk away from, and no name for its title.
    c.open({ConversationDialogEvent::OpenEventDialog{conversation_path}});
    ASSERT_NE(c.conversation(), nullptr);
    EXPECT_FALSE(c.conversation()->owner_entity.has_value());
    c.app.frames(2);
    EXPECT_NE(c.conversation(), nullptr);

    // A file that is not there closes the open conversation and opens nothing.
    c.open({ConversationDialogEvent::OpenEventDialog{"3DDATA/EVENT/MISSING.CON"}});
    EXPECT_EQ(c.conversation(), nullptr);
}

TEST(ConversationEndToEnd, the_accepted_answer_sends_its_quest_trigger_to_the_game_server) {
    testing::NetworkThreadRunner thread;
    const auto keys = testing::make_test_keys();
    auto sender = *thread.sender;
    ConversationApp c([&](engine::TestApp& a) {
        a.add_event<NetworkEvent>();
        a.insert_resource(NetworkThread{sender});
        a.insert_resource(PacketCodecKeysResource{keys});
        a.add_systems(engine::PostUpdate, engine::system<&network_thread_system>());
    });
    vosk_testing_servers::FakeServer server(keys, game_seed);
    c.app.world().resource_mut<engine::Events<NetworkEvent>>()->send(
        NetworkEvent{NetworkEvent::ConnectGame{"127.0.0.1", server.port(), game_seed, 7, "password"}});
    c.app.frame();
    auto session = server.accept();
    ASSERT_TRUE(session) << session.error();
    auto request = session->receive();
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->command, zarn::game_client_packets::PacketClientConnectRequest::command);
    ASSERT_NE(c.app.world().resource<GameConnection>(), nullptr);

    c.open_npc();
    ASSERT_NE(c.conversation(), nullptr);
    c.press(engine::KeyCode::Digit1);
    c.press(engine::KeyCode::Digit1); // "I will look for it."
    ASSERT_NE(c.conversation(), nullptr);
    EXPECT_EQ(c.message(), "Thank you! Come back when you find it.");
    EXPECT_EQ(c.answers(), std::vector<std::string>{"1. Goodbye."});

    auto trigger = session->receive();
    ASSERT_TRUE(trigger) << trigger.error();
    ASSERT_EQ(trigger->command, zarn::PacketClientQuestRequest::command);
    const auto quest = zarn::PacketClientQuestRequest::read(*trigger);
    ASSERT_TRUE(quest);
    EXPECT_EQ(quest->request_type, zarn::PacketClientQuestRequestType::DoTrigger);
    EXPECT_EQ(quest->quest_id,
              vosk_data::QuestTriggerHash::from(vosk_testing_sample_data::sample_conversation_trigger).hash);

    c.press(engine::KeyCode::Digit1);
    EXPECT_EQ(c.conversation(), nullptr);
    EXPECT_FALSE(session->receive(std::chrono::milliseconds(200))) << "nothing else is sent";
}

TEST(ConversationDialogPixels, the_window_stands_centred_and_its_close_button_ends_the_talk) {
    ConversationApp c;
    c.open_npc();
    c.app.frame();
    const engine::Rect rect = c.app.window_rect(conversation_window_id);
    EXPECT_NEAR(rect.center().x, test::window_test_screen.x / 2.0f, 1.0f);
    EXPECT_NEAR(rect.center().y, test::window_test_screen.y / 2.0f, 1.0f);
    EXPECT_EQ(rect.size().x, 350.0f);
    auto pixels = c.app.draw_png("conversation_dialog");
    if (!pixels) {
        GTEST_SKIP() << pixels.error().message();
    }
    // The paper of the message area, and black text somewhere in the greeting's row.
    const std::array<int, 3> paper = pixels->at(rect.min + engine::Vec2{5.0f, 70.0f});
    EXPECT_NEAR(paper[0], 235, 6);
    EXPECT_NEAR(paper[2], 200, 6);
    int darkest = 255;
    for (float x = 25.0f; x < 300.0f; x += 1.0f) {
        const auto p = pixels->at(rect.min + engine::Vec2{x, 71.0f});
        darkest = std::min(darkest, p[0] + p[1] + p[2]);
    }
    EXPECT_LT(darkest, 200) << "the greeting is drawn";

    c.app.click(rect.min + engine::Vec2{336.0f, 11.0f});
    EXPECT_EQ(c.conversation(), nullptr);
}

} // namespace
} // namespace vosk_client
