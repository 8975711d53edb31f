/*
 * Drives an app with a state machine through single frames and checks which state schedules run,
 * in what order, and which state value their systems see. StateApp wires the probes into the
 * enter, exit and transition schedules. A test writes a target into Request, then calls frame(); a
 * system takes the target, passes it to Pending, and the recorded lines show when the change took
 * effect. The timing depends on where the request is made: one from PreUpdate applies before the
 * same frame's Update, and one from Update applies in the next frame.
 */
#include "engine/app/state.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/app/tests/trace.hpp"
#include "testing/app/test_app.hpp"

namespace {

using namespace engine;
using engine::test::Trace;
using Lines = std::vector<std::string>;

enum class AppState { GameLogin, GameCharacterSelect, Game, ModelViewer, ZoneViewer };

// Where and what to request: the tests set it between frames.
struct Request {
    // Each field is read by one request system, which empties it on use, so a value set by a test
    // is requested once and not again in later frames.
    std::optional<AppState> in_pre_update;
    std::optional<AppState> in_update;
    std::optional<AppState> in_update_later;
    std::optional<AppState> on_enter_login;
};

std::string state_text(const Current<AppState>& s) {
    // Indexed by the enumerator's value, so the names must stay in the order of AppState and grow
    // with it.
    static const char* names[] = {"GameLogin", "GameCharacterSelect", "Game", "ModelViewer", "ZoneViewer"};
    return names[static_cast<int>(s.get())];
}

// Records the current state along with the system's name. This tells whether a schedule ran before
// or after the value changed, which the name alone could not show.
#define STATE_PROBE(name)                                                                                              \
    void name(Write<Trace> trace, Read<Current<AppState>> s) {                                                         \
        trace->lines.push_back(std::string(#name) + " sees " + state_text(*s));                                        \
    }

STATE_PROBE(login_state_enter_system)
STATE_PROBE(login_state_exit_system)
STATE_PROBE(game_state_enter_system)
STATE_PROBE(game_state_exit_system)
STATE_PROBE(model_viewer_enter_system)
STATE_PROBE(update_probe)
STATE_PROBE(game_only_system)

struct Camera {};
void spawn_camera(Commands commands) {
    commands.spawn(Camera{});
}
// Expects the camera spawned in PostStartup. A count of 0 would mean that the enter schedule ran
// before those deferred spawns were applied.
void enter_needs_camera(Query<Data<const Camera&>> cameras, Write<Trace> trace) {
    trace->lines.push_back("cameras " + std::to_string(cameras.count()));
}

void request_in_pre_update(Write<Pending<AppState>> next, Write<Request> r) {
    if (auto v = std::exchange(r->in_pre_update, std::nullopt)) {
        next->set(*v);
    }
}
void request_in_update(Write<Pending<AppState>> next, Write<Request> r) {
    if (auto v = std::exchange(r->in_update, std::nullopt)) {
        next->set(*v);
    }
}
// Chained after request_in_update, so when both fields are set this one calls set last.
void request_again_in_update(Write<Pending<AppState>> next, Write<Request> r) {
    if (auto v = std::exchange(r->in_update_later, std::nullopt)) {
        next->set(*v);
    }
}
void request_on_enter_login(Write<Pending<AppState>> next, Write<Request> r) {
    if (auto v = std::exchange(r->on_enter_login, std::nullopt)) {
        next->set(*v);
    }
}

// What Update's probes write while in `state`.
Lines update_lines(AppState state) {
    // Goes through a temporary Current so that the expected text comes from the same function as
    // the recorded text.
    const std::string name = state_text(Current<AppState>(state));
    Lines out{"update_probe sees " + name};
    if (state == AppState::Game) {
        out.push_back("game_only_system sees Game");
    }
    return out;
}

struct StateApp {
    TestApp app;
    // Registers the state with its initial value first, then the systems that observe it. Requests
    // are taken in PreUpdate, in Update and on entering GameLogin, so a test can choose any of the
    // three moments.
    explicit StateApp(AppState initial) {
        app.init_resource<Trace>().init_resource<Request>();
        app.add_state(initial);
        app.add_systems(PostStartup, system<&spawn_camera>());
        // The chain fixes the order of the two recorded lines and makes the request come after
        // both.
        app.add_systems(OnEnter{AppState::GameLogin},
                        systems<&enter_needs_camera, &login_state_enter_system, &request_on_enter_login>().chain());
        app.add_systems(OnExit{AppState::GameLogin}, system<&login_state_exit_system>());
        app.add_systems(OnEnter{AppState::Game}, system<&game_state_enter_system>());
        // Leaving Game is observed per pair of states rather than through OnExit. Going from Game
        // to ModelViewer matches neither pair, so no exit line is written for it.
        app.add_systems(OnTransition{AppState::Game, AppState::GameLogin}, system<&game_state_exit_system>());
        app.add_systems(OnTransition{AppState::Game, AppState::GameCharacterSelect}, system<&game_state_exit_system>());
        app.add_systems(OnEnter{AppState::ModelViewer}, system<&model_viewer_enter_system>());
        app.add_systems(PreUpdate, system<&request_in_pre_update>());
        app.add_systems(Update, systems<&request_in_update, &request_again_in_update, &update_probe>().chain());
        // Ordered after update_probe so that its line always comes second in Game; in other states
        // the condition keeps it from running.
        app.add_systems(Update, system<&game_only_system>().run_if(in_state(AppState::Game)).after(&update_probe));
    }
    Lines frame() {
        app.world().resource_mut<Trace>()->lines.clear();
        auto r = app.update();
        EXPECT_TRUE(r) << (r ? "" : r.error().message());
        return app.world().resource<Trace>()->lines;
    }
    Request& request() { return *app.world().resource_mut<Request>(); }
};

// The first frame covers startup, the initial entry and Update. No exit line appears, and the
// second frame shows that the entry is not repeated.
TEST(States, initial_entry_runs_after_post_startup_and_its_flush) {
    StateApp s(AppState::GameLogin);
    EXPECT_EQ(s.frame(),
              (Lines{"cameras 1", "login_state_enter_system sees GameLogin", "update_probe sees GameLogin"}));
    EXPECT_EQ(s.frame(), (Lines{"update_probe sees GameLogin"})) << "entered once";
}

TEST(States, transitions_run_exit_then_transition_then_enter_and_only_enter_sees_the_new_value) {
    struct Case {
        const char* name;
        AppState initial;
        AppState target;
        Lines transition;
    };
    const Case cases[] = {
        {"Game to GameLogin",
         AppState::Game,
         AppState::GameLogin,
         {"game_state_exit_system sees Game", "cameras 1", "login_state_enter_system sees GameLogin"}},
        {"GameLogin to Game",
         AppState::GameLogin,
         AppState::Game,
         {"login_state_exit_system sees GameLogin", "game_state_enter_system sees Game"}},
        {"Game to ModelViewer runs no exit system",
         AppState::Game,
         AppState::ModelViewer,
         {"model_viewer_enter_system sees ModelViewer"}},
    };
    for (const Case& c : cases) {
        StateApp s(c.initial);
        // Uses up startup and the initial entry, so the frames compared below contain only the
        // transition and Update's lines.
        s.frame();
        s.request().in_update = c.target;
        EXPECT_EQ(s.frame(), update_lines(c.initial)) << c.name << ": nothing changes in the requesting frame";
        // The second frame starts with the transition's lines and goes on with Update's lines for
        // the target state, because the change is applied before Update runs.
        Lines expected = c.transition;
        for (const std::string& line : update_lines(c.target)) {
            expected.push_back(line);
        }
        EXPECT_EQ(s.frame(), expected) << c.name << ": applied between frames";
    }
}

TEST(States, a_request_from_pre_update_takes_effect_before_the_same_frames_update) {
    StateApp s(AppState::GameLogin);
    s.frame();
    s.request().in_pre_update = AppState::Game;
    EXPECT_EQ(s.frame(), (Lines{"login_state_exit_system sees GameLogin", "game_state_enter_system sees Game",
                                "update_probe sees Game", "game_only_system sees Game"}));
}

TEST(States, a_request_for_the_current_state_does_nothing_and_is_cleared) {
    StateApp s(AppState::GameLogin);
    s.frame();
    s.request().in_update = AppState::GameLogin;
    s.frame();
    // The request was made in the second frame, so this third frame is where a transition would
    // show. Neither exit nor enter runs, and Pending is empty afterwards rather than holding the
    // request.
    EXPECT_EQ(s.frame(), (Lines{"update_probe sees GameLogin"}));
    EXPECT_FALSE(s.app.world().resource<Pending<AppState>>()->get().has_value());
}

TEST(States, the_last_request_of_a_frame_wins) {
    StateApp s(AppState::GameLogin);
    s.frame();
    s.request().in_update = AppState::ModelViewer;
    s.request().in_update_later = AppState::Game;
    s.frame();
    // Only Game is entered. ModelViewer, requested earlier in the same frame, is replaced in
    // Pending and leaves no enter line.
    EXPECT_EQ(s.frame(), (Lines{"login_state_exit_system sees GameLogin", "game_state_enter_system sees Game",
                                "update_probe sees Game", "game_only_system sees Game"}));
}

TEST(States, a_request_made_inside_a_state_schedule_waits_for_the_next_frame) {
    StateApp s(AppState::Game);
    s.frame();
    // Two requests are queued for one frame: PreUpdate asks for GameLogin, and entering GameLogin
    // asks for Game again. The first is applied at once, Update then still sees GameLogin, and the
    // second is applied in the following frame.
    s.request().in_pre_update = AppState::GameLogin;
    s.request().on_enter_login = AppState::Game;
    EXPECT_EQ(s.frame(), (Lines{"game_state_exit_system sees Game", "cameras 1",
                                "login_state_enter_system sees GameLogin", "update_probe sees GameLogin"}))
        << "one transition per frame";
    EXPECT_EQ(s.frame(), (Lines{"login_state_exit_system sees GameLogin", "game_state_enter_system sees Game",
                                "update_probe sees Game", "game_only_system sees Game"}));
}

} // namespace
