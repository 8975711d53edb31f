// The character-select screen's windows as a player uses them on the generated layouts: the button
// bar, the creation window with its rows, name rule and preview model, and the selected
// character's name plate; the bar, the plate and the creation window drawn into PNGs.

#include <gtest/gtest.h>

#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/animation/animation_state.hpp"
#include "src/events/character_select_event.hpp"
#include "src/resources/character_list.hpp"
#include "src/resources/character_select_state.hpp"
#include "src/resources/game_data.hpp"
#include "src/tests/systems/login/login_test_world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "src/ui/login/ui_character_select_system.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;
using Step = CharacterSelectState::Step;
using vosk_game_common::CharacterListItem;
using vosk_game_common::ClientMessage;

// These ids are the keys for looking up a window's rectangle, so they must match the ids the
// windows are drawn with.
constexpr const char* create_window_id = "Character Create";
constexpr const char* bar_window_id = "Character Select";

// Points on the generated layouts, relative to their windows: the bar's buttons sit on the fifths
// of the 1024-point screen (back, create, delete, play), 20 points below the bar's top.
constexpr float bar_button_y = 20.0f;
// k counts from 1 to 4, for example 204.8 for back and 819.2 for play.
constexpr float bar_button_x(int k) {
    return static_cast<float>(k) * 1024.0f / 5.0f;
}
// The creation window's rows (gender, face, hair, start point, birth stone).
constexpr engine::Vec2 previous_button(int row) {
    // Rows count from 0 and lie 30 points apart, so birth stone, row 4, is at y = 164.5 + 120 =
    // 284.5.
    return {157.0f, 164.5f + 30.0f * static_cast<float>(row)};
}
// Same height as the row's previous button, 94 points further right.
constexpr engine::Vec2 next_button(int row) {
    return {251.0f, 164.5f + 30.0f * static_cast<float>(row)};
}
constexpr engine::Vec2 confirm_button{90.0f, 330.0f};
constexpr engine::Vec2 cancel_button{210.0f, 330.0f};

// Makes characters Hero0, Hero1 and so on with levels from 10 upwards. With last_deleting the
// final one waits for deletion; the count check keeps back() off an empty list.
std::vector<CharacterListItem> listed(std::size_t count, bool last_deleting = false) {
    std::vector<CharacterListItem> list(count);
    for (std::size_t i = 0; i < count; ++i) {
        list[i].info.name = fmt::format("Hero{}", i);
        list[i].level.level = static_cast<std::uint32_t>(10 + i);
    }
    if (last_deleting && count > 0) {
        list.back().delete_time = vosk_game_common::CharacterDeleteTime{};
    }
    return list;
}

// The windows on the character-select screen with a camera looking at the slots, the world
// connection's far end and every request collected.
struct SelectWindows {
    // The list and the state go in during the app's setup, while the slots, camera and connection
    // are added before load(), so the first frames already find them.
    explicit SelectWindows(std::size_t characters, bool last_deleting = false)
        : app(
              [&](engine::TestApp& a) {
                  test::add_seen_event<CharacterSelectEvent>(a);
                  a.insert_resource(CharacterSelectState::selecting());
                  a.insert_resource(CharacterList{listed(characters, last_deleting)});
              },
              AppState::GameCharacterSelect) {
        GameData& data = *app.world().resource_mut<GameData>();
        for (std::size_t i = 0; i < data.character_slot_transforms.size(); ++i) {
            // Spreads the slots 2 units apart along x, starting at -4, so that the models do not
            // stand on one spot.
            data.character_slot_transforms[i] = engine::Transform::from_xyz(-4.0f + 2.0f * static_cast<float>(i), 0, 0);
        }
        camera = app.world().spawn(engine::GlobalTransform(engine::Transform::from_xyz(0, 2, 12)), engine::Projection{},
                                   engine::Camera3DTag{});
        // Keeps the far end of the connection, from which a test reads what the client sent. The
        // creation window needs this connection to show at all.
        server = test::connect<WorldConnection>(app);
        app.load();
        app.frames(2);
    }

    // Returns a writable reference, so a test can also jump straight to a step.
    CharacterSelectState& state() { return *app.world().resource_mut<CharacterSelectState>(); }
    // Collected over the fixture's whole life and not cleared by reading.
    std::vector<CharacterSelectEvent>& requests() {
        return app.world().resource_mut<test::Seen<CharacterSelectEvent>>()->events;
    }
    // Adds the window's current corner, so the offsets above hold wherever the window is placed.
    void click_in(const char* window, engine::Vec2 at) { app.click(app.window_rect(window).min + at); }
    // Opens the creation window and lets it take the keyboard.
    void open_create() {
        // Sets the step directly instead of clicking on the bar, so it works even where the bar
        // would refuse.
        state() = CharacterSelectState::at(Step::CharacterCreate);
        app.frames(3);
    }
    // Finds the preview by the name in its character info, which none of the HeroN entries share.
    // Empty when there is no such entity.
    std::optional<engine::Entity> preview() {
        std::optional<engine::Entity> found;
        auto& world = app.world();
        world.for_each_entity([&](engine::Entity e) {
            const auto* info = world.get<vosk_game_common::CharacterInfo>(e);
            if (info != nullptr && info->name == "CreateCharacter") {
                found = e;
            }
        });
        return found;
    }

    test::WindowTestApp app;
    engine::Entity camera;
    test::ServerEnd server;
};

TEST(UiCharacterSelectWindows, the_bar_s_buttons_leave_delete_play_and_open_the_creation_unless_every_slot_is_taken) {
    SelectWindows w(2);
    const engine::Rect bar = w.app.window_rect(bar_window_id);
    EXPECT_EQ(bar.min.x, 0.0f);
    EXPECT_EQ(bar.max.y, 768.0f - 64.0f) << "64 points above the bottom edge";
    EXPECT_EQ(bar.size().x, 1024.0f) << "across the screen";

    // Nobody is selected here, yet delete and play still send their requests: the bar does not
    // check the selection itself.
    w.click_in(bar_window_id, {bar_button_x(1), bar_button_y});
    w.click_in(bar_window_id, {bar_button_x(3), bar_button_y});
    w.click_in(bar_window_id, {bar_button_x(4), bar_button_y});
    EXPECT_EQ(w.requests(), (std::vector<CharacterSelectEvent>{{CharacterSelectEvent::Exit{}},
                                                               {CharacterSelectEvent::DeleteSelected{}},
                                                               {CharacterSelectEvent::PlaySelected{}}}));

    // Five is the number of slots, so 4 is the last count that leaves room and 5 the first that
    // does not. Each count gets its own app, because an accepted click changes the state.
    for (const std::size_t count : {std::size_t{4}, std::size_t{5}}) {
        SCOPED_TRACE(count);
        SelectWindows c(count);
        c.click_in(bar_window_id, {bar_button_x(2), bar_button_y});
        if (count < 5) {
            EXPECT_EQ(c.state(), CharacterSelectState::at(Step::CharacterCreate));
            EXPECT_NE(c.app.world().get<CameraAnimation>(c.camera), nullptr) << "the camera flies to the creation";
        } else {
            EXPECT_EQ(c.state(), CharacterSelectState::selecting()) << "a full list: nothing happens";
            EXPECT_EQ(c.app.world().get<CameraAnimation>(c.camera), nullptr);
        }
    }
}

// Each row is stepped past an end at least once, except gender, and the request must carry the
// resulting values and not the row positions.
TEST(UiCharacterSelectWindows, the_rows_wrap_round_and_a_confirm_sends_the_chosen_values) {
    SelectWindows w(1);
    w.open_create();
    const engine::Rect rect = w.app.window_rect(create_window_id);
    // The centre should be at (256, 384), give or take a point for rounding.
    EXPECT_NEAR(rect.center().x, 1024.0f / 4.0f, 1.0f) << "centred on the left quarter";
    EXPECT_NEAR(rect.center().y, 768.0f / 2.0f, 1.0f);

    w.app.type("Aster");
    w.app.frame();
    w.click_in(create_window_id, previous_button(0)); // female
    w.click_in(create_window_id, previous_button(1)); // face 1 → 7
    w.click_in(create_window_id, previous_button(2)); // hair 1 → 5
    w.click_in(create_window_id, next_button(2));     // hair 5 → 1
    w.click_in(create_window_id, next_button(2));     // hair 2
    w.click_in(create_window_id, previous_button(3)); // start point 0 → 4
    w.click_in(create_window_id, previous_button(4)); // birth stone 0 → 11
    w.click_in(create_window_id, next_button(4));     // 11 → 0
    w.click_in(create_window_id, next_button(4));     // 1
    (void)w.server.sent();
    // The messages so far were drained just above, so the check below sees only what this click
    // sends.
    w.click_in(create_window_id, confirm_button);
    // The looks are sent as codes: face n becomes 1 + 7 * (n - 1), so face 7 gives 43, and hair 2
    // gives 5. Hair colour and weapon type have no row in the window, so their values do not come
    // from a click.
    const cm::CreateCharacter expected{
        .gender = vosk_game_common::CharacterGender::Female,
        .hair = 5,
        .face = 43,
        .name = "Aster",
        .start_point = 4,
        .birth_stone = 1,
        .hair_color = 1,
        .weapon_type = 0,
    };
    EXPECT_EQ(w.server.sent(), std::vector<ClientMessage>{{expected}});
    // The step moves on as soon as the request is sent, before the server has answered.
    EXPECT_EQ(w.state(), CharacterSelectState::at(Step::CharacterCreating));
}

TEST(UiCharacterSelectWindows, a_name_needs_more_than_three_bytes) {
    // The limit counts bytes, not letters: the two accented letters take four bytes and pass,
    // while the three of "Abc" do not.
    const std::pair<std::string, bool> cases[] = {
        {"Abcd", true},
        {"Abc", false},
        {"\xC3\xA9\xC3\xA9", true}, // two two-byte letters
        {"", false},
    };
    for (const auto& [name, sent] : cases) {
        SCOPED_TRACE(name);
        // A fresh app for every name, since an accepted one leaves the creation step and the typed
        // text would carry over.
        SelectWindows w(0);
        w.open_create();
        w.app.type(name);
        w.app.frame();
        (void)w.server.sent();
        w.click_in(create_window_id, confirm_button);
        const auto messages = w.server.sent();
        EXPECT_EQ(messages.size(), sent ? 1u : 0u);
        // A refused name sends nothing and leaves the window open for another try.
        EXPECT_EQ(w.state().step, sent ? Step::CharacterCreating : Step::CharacterCreate);
    }
}

TEST(UiCharacterSelectWindows, the_name_holds_no_more_than_the_creation_request_carries) {
    // A longer request would be refused by the connection and leave the screen waiting for an
    // answer that never comes.
    SelectWindows w(0);
    w.open_create();
    // Far more text than a frame could hold, so the length that arrives can only come from the
    // name box's own limit.
    w.app.type(std::string(vosk_network_zarn::wire::max_payload_size + 50, 'a'));
    w.app.frame();
    (void)w.server.sent();
    w.click_in(create_window_id, confirm_button);
    const auto messages = w.server.sent();
    // Must stop here if nothing was sent, because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    const auto& request = std::get<cm::CreateCharacter>(messages[0].value);
    // Equality and not just an upper bound: the box must cut at the limit and still let the full
    // length through.
    EXPECT_EQ(request.name.size(), vosk_network_zarn::world_client_packets::max_character_name_bytes);
    // Builds the packet from the name that was really sent, which ties the name limit to the frame
    // size. Raising the one without regard to the other makes the check below fail.
    const vosk_network_common::Packet packet =
        vosk_network_zarn::world_client_packets::PacketClientCreateCharacter{.name = request.name}.write();
    EXPECT_LE(packet.payload().size(), vosk_network_zarn::wire::max_payload_size) << "one frame takes it";
}

TEST(UiCharacterSelectWindows, the_preview_lives_while_the_window_is_open_and_shows_the_choices) {
    SelectWindows w(0);
    EXPECT_FALSE(w.preview());
    w.open_create();
    // The entity is remembered so that later checks can tell a changed preview from a replaced
    // one.
    const auto preview = w.preview();
    ASSERT_TRUE(preview);
    const auto* transform = w.app.world().get<engine::Transform>(*preview);
    // An exact comparison, so the preview has to be put at this spot and not moved there in small
    // steps.
    EXPECT_EQ(transform->translation, engine::Vec3(5200.05f, 7.47f, -5200.18f));
    EXPECT_EQ(transform->scale, engine::Vec3(1.5f));
    w.click_in(create_window_id, next_button(1)); // face 2
    w.click_in(create_window_id, next_button(0)); // female
    const auto* info = w.app.world().get<vosk_game_common::CharacterInfo>(*preview);
    // Face 2 is code 8, by the same rule that makes face 7 into 43. Hair was not touched and stays
    // at 0.
    EXPECT_EQ(info->face, 8);
    EXPECT_EQ(info->hair, 0);
    EXPECT_EQ(info->gender, vosk_game_common::CharacterGender::Female);
    EXPECT_EQ(w.preview(), preview) << "changed in place";

    w.click_in(create_window_id, cancel_button);
    // The click changes the step; the preview is checked for only after another frame.
    w.app.frame();
    EXPECT_EQ(w.state(), CharacterSelectState::selecting());
    EXPECT_NE(w.app.world().get<CameraAnimation>(w.camera), nullptr) << "the camera flies back";
    EXPECT_FALSE(w.app.world().contains(*preview));

    // The choices are kept for the next visit.
    w.open_create();
    // The first preview is gone, so this is a new entity built from the kept choices: face 8 again
    // without a click.
    ASSERT_TRUE(w.preview());
    EXPECT_EQ(w.app.world().get<vosk_game_common::CharacterInfo>(*w.preview())->face, 8);

    // Leaving the screen while the window is open (a lost connection) takes the preview along.
    w.app.world().remove_resource<CharacterSelectState>();
    // Here the cancel button is not used, so the cleanup has to come from leaving the app state
    // itself.
    w.app.world().resource_mut<engine::Pending<AppState>>()->set(AppState::GameLogin);
    w.app.frames(2);
    EXPECT_FALSE(w.preview());
}

// The state still says CharacterCreate, but a window that is not drawn has a rectangle of size
// zero.
TEST(UiCharacterSelectWindows, without_the_world_connection_the_creation_window_is_not_shown) {
    SelectWindows w(0);
    w.app.world().remove_resource<WorldConnection>();
    w.open_create();
    EXPECT_EQ(w.app.window_rect(create_window_id).size().x, 0.0f);
}

TEST(CharacterPlate, shows_level_job_and_the_whole_minutes_and_seconds_left) {
    CharacterListItem character;
    character.level.level = 42;
    // Without a delete time there is no third line, so the current time passed here does not
    // matter.
    EXPECT_EQ(character_plate_lines(character, "Soldier", std::chrono::system_clock::now()),
              (std::vector<std::string>{"Level: 42", "Job: Soldier"}));
    // A fixed start keeps the cases independent of the clock. Deletion takes one hour from this
    // moment.
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    character.delete_time = vosk_game_common::CharacterDeleteTime{start};
    using std::chrono::milliseconds;
    // Each case is the time gone by. After 500 ms, 3599.5 s are left and are cut to 59m 59s; in
    // the second case 90.5 s are left, shown as 01m 30s. At the hour and beyond it the text stays
    // at zero and does not go negative.
    const std::pair<milliseconds, std::string> cases[] = {
        {milliseconds(500), "Deleted in 59m 59s"},
        {milliseconds(3600'000 - 90'500), "Deleted in 01m 30s"},
        {milliseconds(3600'000), "Deleted in 00m 00s"},
        {milliseconds(3700'000), "Deleted in 00m 00s"},
    };
    for (const auto& [after, text] : cases) {
        EXPECT_EQ(character_plate_lines(character, "", start + after).back(), text);
    }
}

TEST(CharacterSelectWindowPixels, the_bar_the_plate_and_the_creation_window_are_drawn) {
    SelectWindows w(3, true);
    // Index 2 is the last of the three characters, the one waiting for deletion, which is what
    // turns the name red.
    w.state() = CharacterSelectState::selecting(2);
    w.app.frames(2);
    const engine::Rect plate = w.app.window_rect("selected_character_plate");
    ASSERT_GT(plate.size().x, 0.0f) << "the plate is shown above the selected character";
    // Where no picture can be drawn the test is skipped rather than failed, but only after the
    // plate's position has been checked.
    auto bar = w.app.draw_png("character_select_bar");
    if (!bar) {
        GTEST_SKIP() << bar.error().message();
    }
    // The plate's name in red (the character waits for deletion) somewhere on its first row.
    bool red = false;
    // Searches the top 24 points of the plate point by point, since the exact place of the letters
    // depends on the font. One clearly red point is enough.
    for (float x = plate.min.x; x < plate.max.x; x += 1.0f) {
        for (float y = plate.min.y; y < plate.min.y + 24.0f; y += 1.0f) {
            const auto p = bar->at({x, y});
            red = red || (p[0] > 200 && p[1] < 60 && p[2] < 60);
        }
    }
    EXPECT_TRUE(red);
    // The four buttons' sprites stand along the bar, each from its button's left edge (120 wide).
    for (int k = 1; k <= 4; ++k) {
        // Half the width, 60, leads back from the centre to the left edge, and 8 more steps onto
        // the sprite: for button 1, 204.8 - 60 + 8 = 152.8.
        const engine::Vec2 sprite{bar_button_x(k) - 60.0f + 8.0f, bar_button_y};
        const auto p = bar->at(w.app.window_rect(bar_window_id).min + sprite);
        EXPECT_NE(p, test::window_test_background) << "button " << k;
    }

    w.open_create();
    w.app.type("Aster");
    w.app.frames(2);
    auto create = w.app.draw_png("character_create_window");
    // Drawing already worked once in this test, so a failure now is a real one and not a reason to
    // skip.
    ASSERT_TRUE(create);
    const engine::Rect rect = w.app.window_rect(create_window_id);
    // Tests only that something covers the background at this point, not which colour it has.
    EXPECT_NE(create->at(rect.min + engine::Vec2{20.0f, 20.0f}), test::window_test_background) << "its background";
}

} // namespace
} // namespace vosk_client
