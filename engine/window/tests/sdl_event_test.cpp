/*
 * Feeds hand-made SDL events to `translate_sdl_event` and checks the raw events that come out. The
 * `translate` helper stands in for the window table, with one known window and a chosen scale
 * factor, so no real window or SDL start-up is needed. Each test fills in only the fields that
 * matter and leaves the rest zero.
 */
#include "engine/window/sdl_event.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

const Entity known_window{3, 1};
const Entity primary{1, 0};

std::vector<RawEvent> translate(const SDL_Event& e, float scale = 1.0f) {
    std::vector<RawEvent> out;
    translate_sdl_event(
        e,
        [&](std::uint32_t id) -> std::optional<SdlWindowRef> {
            // Only id 7 resolves to a window; any other id plays a window that the table does not
            // know.
            if (id == 7) {
                return SdlWindowRef{known_window, scale};
            }
            return std::nullopt;
        },
        primary, out);
    return out;
}

TEST(SdlEvents, keys_are_physical_and_keep_repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = 7;
    // Scancode and symbol disagree on purpose: expecting Q below proves that the position counts,
    // not the letter.
    e.key.keysym.scancode = SDL_SCANCODE_Q; // the key right of Tab, whatever it types
    e.key.keysym.sym = SDLK_a;
    e.key.repeat = 1;
    const auto out = translate(e);
    ASSERT_EQ(out.size(), 1u);
    const auto& k = std::get<RawKey>(out[0]);
    EXPECT_EQ(k.window, known_window);
    EXPECT_EQ(k.key, KeyCode::Q);
    EXPECT_TRUE(k.pressed);
    EXPECT_TRUE(k.repeat);
}

TEST(SdlEvents, mouse_events_become_buttons_positions_and_line_wheels) {
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONUP;
    b.button.windowID = 7;
    b.button.button = SDL_BUTTON_X1;
    EXPECT_EQ(std::get<RawMouseButton>(translate(b).at(0)).button, MouseButton::Back);
    EXPECT_FALSE(std::get<RawMouseButton>(translate(b).at(0)).pressed);
    // A button number with no counterpart gives no event at all.
    b.button.button = 9;
    EXPECT_TRUE(translate(b).empty());

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = 7;
    m.motion.x = 10;
    m.motion.y = 20;
    m.motion.xrel = -3;
    m.motion.yrel = 4;
    // One motion gives two events: the delta stays unscaled at (-3, 4), while the position (10,
    // 20) is multiplied by the scale 2 into (20, 40).
    const auto moved = translate(m, 2.0f);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(std::get<RawMouseMotion>(moved[0]).delta, Vec2(-3.0f, 4.0f));
    EXPECT_EQ(std::get<RawCursorMoved>(moved[1]).position, Vec2(20.0f, 40.0f));

    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.windowID = 7;
    w.wheel.preciseY = 1.5f;
    // Flipped scrolling reverses the sign, so 1.5 arrives as -1.5.
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    const auto wheel = std::get<RawWheel>(translate(w).at(0));
    EXPECT_EQ(wheel.unit, MouseScrollUnit::Line);
    EXPECT_EQ(wheel.delta.y, -1.5f);
}

TEST(SdlEvents, window_events_and_quit) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 7;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 800;
    e.window.data2 = 600;
    // Window units become physical pixels: 800 x 1.5 = 1200 and 600 x 1.5 = 900.
    const auto r = std::get<RawWindowResized>(translate(e, 1.5f).at(0));
    EXPECT_EQ(r.physical_width, 1200u);
    EXPECT_EQ(r.physical_height, 900u);

    e.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(std::get<RawWindowCloseRequested>(translate(e).at(0)).window, known_window);
    e.window.windowID = 8; // unknown window
    EXPECT_TRUE(translate(e).empty());

    SDL_Event q{};
    // A quit names no window, so it becomes a close request for the primary one.
    q.type = SDL_QUIT;
    EXPECT_EQ(std::get<RawWindowCloseRequested>(translate(q).at(0)).window, primary);

    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.windowID = 7;
    // Two bytes of UTF-8 and the terminating zero.
    std::memcpy(t.text.text, "\xc3\xa9", 3);
    EXPECT_EQ(std::get<RawText>(translate(t).at(0)).text, "\xc3\xa9");
}

} // namespace
} // namespace engine
