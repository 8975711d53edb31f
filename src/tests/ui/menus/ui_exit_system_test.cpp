/*
 * Opens the exit window through its flag in UiStateWindows, clicks one of its controls and checks
 * what follows: the requests sent, the Disconnecting window and the program's exit code.
 * open_exit_window finds where the window stands and ExitWindow turns that into click points.
 * SentMessages is attached before load() and collects the client's messages, which
 * session_requests reduces to letters. No server takes part: a test plays its answer by removing
 * the GameConnection resource, or its silence by moving the clock.
 */
#include "src/ui/menus/ui_exit_system.hpp"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace vosk_client {
namespace {

namespace cm = vosk_game_common::client_message;

// The session requests among `sent`, in order: 'L' logout, 'C' return to character selection.
std::string session_requests(const std::vector<vosk_game_common::ClientMessage>& sent) {
    std::string out;
    for (const auto& m : sent) {
        // The two named handlers win over the generic one for their types. The generic one drops
        // the other messages, so these do not disturb the comparison.
        std::visit(vosk_core::Overloaded{
                       [&](const cm::Logout&) { out += 'L'; },
                       [&](const cm::ReturnToCharacterSelect&) { out += 'C'; },
                       [](const auto&) {},
                   },
                   m.value);
    }
    return out;
}

// Click points measured from the window's top left corner. The three buttons stand 36 apart: with
// the origin at (400, 300), quit is clicked at (500, 346) and cancel at (500, 418).
struct ExitWindow {
    engine::Vec2 origin;
    [[nodiscard]] engine::Vec2 quit() const { return origin + engine::Vec2{100.0f, 46.0f}; }
    [[nodiscard]] engine::Vec2 character_select() const { return origin + engine::Vec2{100.0f, 82.0f}; }
    [[nodiscard]] engine::Vec2 cancel() const { return origin + engine::Vec2{100.0f, 118.0f}; }
    [[nodiscard]] engine::Vec2 close() const { return origin + engine::Vec2{186.0f, 14.0f}; }
};

ExitWindow open_exit_window(test::WindowTestApp& app) {
    app.world().resource_mut<UiStateWindows>()->exit_open = true;
    app.frame();
    const engine::Rect rect = app.window_rect("System Exit");
    // The click points hold for this size only; a changed layout is reported here and not just as
    // clicks that miss.
    EXPECT_EQ(rect.size(), (engine::Vec2{200.0f, 150.0f}));
    return ExitWindow{rect.min};
}

bool disconnecting_shown(test::WindowTestApp& app) {
    return app.window_rect("Disconnecting...").width() > 0.0f;
}

bool exit_open(test::WindowTestApp& app) {
    return app.world().resource<UiStateWindows>()->exit_open;
}

// The server never answers the logout: the program still ends once the wait is over, without the
// test waiting for it (the app's clock is moved by hand).
TEST(UiExit, quitting_while_connected_logs_out_and_ends_after_the_wait_when_the_server_is_silent) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    const ExitWindow window = open_exit_window(app);
    app.click(window.quit());
    EXPECT_EQ(session_requests(sent.take()), "L");
    EXPECT_EQ(app.world().resource<GameConnection>()->leaving, Leaving::Logout)
        << "the end of the connection is expected";
    EXPECT_FALSE(exit_open(app));
    EXPECT_TRUE(disconnecting_shown(app));
    EXPECT_EQ(app.exit_code(), std::nullopt);

    // The first step stops half a second short of the limit and the second lands exactly on it, so
    // the program has to end when the wait is reached, not some time later.
    const double wait = std::chrono::duration<double>(vosk_core::limits::exit_logout_wait).count();
    app.advance(wait - 0.5);
    app.frame();
    EXPECT_EQ(app.exit_code(), std::nullopt) << "still waiting for the answer";
    EXPECT_TRUE(disconnecting_shown(app));
    app.advance(0.5);
    app.frame();
    EXPECT_EQ(app.exit_code(), 0);
}

TEST(UiExit, quitting_ends_once_in_the_first_frame_after_the_connection_is_gone) {
    // The exit code alone cannot tell one ExitEvent from two, so the events are collected and
    // counted.
    test::WindowTestApp app(testing::add_collector<engine::ExitEvent>);
    testing::SentMessages sent(app);
    app.load();
    ExitWindow window = open_exit_window(app);
    app.click(window.quit());
    // The first quit closed the window, so it has to be opened again for the second click.
    window = open_exit_window(app);
    app.click(window.quit());
    EXPECT_EQ(session_requests(sent.take()), "LL") << "each click asks again";
    EXPECT_EQ(app.exit_code(), std::nullopt);

    app.world().remove_resource<GameConnection>(); // the server confirmed the logout
    app.frame();
    EXPECT_EQ(app.exit_code(), 0);
    // Time and frames after the end: neither of the two quits may send another ExitEvent.
    app.advance(10.0);
    app.frames(2);
    EXPECT_EQ(app.world().resource<testing::Collected<engine::ExitEvent>>()->events.size(), 1u);
}

TEST(UiExit, without_a_connection_quitting_ends_at_once) {
    // This state has no game connection, so there is no logout to wait for and the click itself
    // ends the program.
    test::WindowTestApp app({}, AppState::ModelViewer);
    app.load();
    const ExitWindow window = open_exit_window(app);
    app.click(window.quit());
    EXPECT_EQ(app.exit_code(), 0);
}

TEST(UiExit, character_selection_waits_for_the_connection_to_go_and_does_not_end_the_program) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    const ExitWindow window = open_exit_window(app);
    app.click(window.character_select());
    EXPECT_EQ(session_requests(sent.take()), "C");
    EXPECT_EQ(app.world().resource<GameConnection>()->leaving, Leaving::CharacterSelect);
    // A minute of silence must not turn the return to character selection into an exit.
    app.advance(60.0);
    app.frame();
    EXPECT_TRUE(disconnecting_shown(app)) << "only a quit stops waiting";

    app.world().remove_resource<GameConnection>();
    app.frame();
    app.frame();
    EXPECT_FALSE(disconnecting_shown(app));
    EXPECT_EQ(app.exit_code(), std::nullopt);
}

TEST(UiExit, cancel_and_close_only_close_the_window) {
    test::WindowTestApp app;
    testing::SentMessages sent(app);
    app.load();
    // The same app runs both turns, so the empty list of requests below covers cancel and close
    // together.
    for (const bool use_close : {false, true}) {
        const ExitWindow window = open_exit_window(app);
        app.click(use_close ? window.close() : window.cancel());
        EXPECT_FALSE(exit_open(app)) << use_close;
        EXPECT_FALSE(disconnecting_shown(app)) << use_close;
    }
    EXPECT_EQ(session_requests(sent.take()), "");
    EXPECT_EQ(app.exit_code(), std::nullopt);
}

} // namespace
} // namespace vosk_client
