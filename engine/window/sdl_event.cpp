/*
 * Turns one SDL event into zero or more raw events appended to the caller's list. The event type
 * picks the case, the lookup turns SDL's window id into an entity and its scale factor, and window
 * events go on to a helper with a switch of its own. Sizes and cursor positions are scaled to
 * physical pixels, while relative motion is passed on as SDL gives it.
 */
#include "engine/window/sdl_event.hpp"

#include <cstring>

#include <SDL.h>

namespace engine {

namespace {

std::optional<MouseButton> mouse_button(std::uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    case SDL_BUTTON_X1:
        return MouseButton::Back;
    case SDL_BUTTON_X2:
        return MouseButton::Forward;
    // Further buttons have no counterpart and give none, so their presses and releases are
    // dropped.
    default:
        return std::nullopt;
    }
}

// 800 units at scale 1.5 give 1200; fractions are cut off, so 801 at 1.25 gives 1001. Zero and
// negative sizes give 0, since converting a negative float to unsigned is undefined.
std::uint32_t to_physical(std::int32_t units, float scale) {
    return units <= 0 ? 0u : static_cast<std::uint32_t>(static_cast<float>(units) * scale);
}

void window_event(const SDL_WindowEvent& e, const SdlWindowRef& w, std::vector<RawEvent>& out) {
    switch (e.event) {
    // SDL sends this for resizes by the user and by the program alike. The separate RESIZED event
    // is left to the default, as handling both would report a user's resize twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.emplace_back(
            RawWindowResized{w.entity, to_physical(e.data1, w.scale_factor), to_physical(e.data2, w.scale_factor)});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.emplace_back(RawWindowFocused{w.entity, true});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.emplace_back(RawWindowFocused{w.entity, false});
        break;
    case SDL_WINDOWEVENT_LEAVE:
        out.emplace_back(RawCursorLeft{w.entity});
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.emplace_back(RawWindowCloseRequested{w.entity});
        break;
    default:
        break;
    }
}

} // namespace

void translate_sdl_event(const SDL_Event& event, const SdlWindowLookup& lookup, Entity primary,
                         std::vector<RawEvent>& out) {
    // An unknown window id does not drop the input: it is reported for the placeholder entity at
    // scale 1.
    auto window = [&](std::uint32_t id) { return lookup(id).value_or(SdlWindowRef{Entity::placeholder(), 1.0f}); };
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_KeyboardEvent& k = event.key;
        // The scancode is cast without a table, so KeyCode values must stay equal to SDL's
        // scancodes. Those name the key's position, not the letter the layout puts on it.
        out.emplace_back(RawKey{window(k.windowID).entity, static_cast<KeyCode>(k.keysym.scancode),
                                event.type == SDL_KEYDOWN, k.repeat != 0});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (auto b = mouse_button(event.button.button)) {
            out.emplace_back(
                RawMouseButton{window(event.button.windowID).entity, *b, event.type == SDL_MOUSEBUTTONDOWN});
        }
        break;
    case SDL_MOUSEMOTION: {
        const SDL_MouseMotionEvent& m = event.motion;
        const SdlWindowRef w = window(m.windowID);
        // One SDL event gives two raw ones: the unscaled movement, then the position. At scale 2
        // the position (100, 50) becomes (200, 100).
        out.emplace_back(RawMouseMotion{Vec2{static_cast<float>(m.xrel), static_cast<float>(m.yrel)}});
        out.emplace_back(
            RawCursorMoved{w.entity, Vec2{static_cast<float>(m.x), static_cast<float>(m.y)} * w.scale_factor});
        break;
    }
    case SDL_MOUSEWHEEL: {
        const SDL_MouseWheelEvent& m = event.wheel;
        // Flipped devices report the opposite sign; above 0 always means away from the user here.
        const float sign = m.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        // The precise values keep the fractions of smooth scrolling, which the whole-number fields
        // lose.
        out.emplace_back(
            RawWheel{window(m.windowID).entity, MouseScrollUnit::Line, Vec2{m.preciseX * sign, m.preciseY * sign}});
        break;
    }
    case SDL_TEXTINPUT:
        // The length is bounded by the array, so reading cannot run past it even without a
        // terminating zero.
        out.emplace_back(RawText{window(event.text.windowID).entity,
                                 std::string(event.text.text, ::strnlen(event.text.text, sizeof event.text.text))});
        break;
    case SDL_WINDOWEVENT:
        // Unlike input, a window event with an unknown id is dropped, as it means nothing without
        // its window.
        if (auto w = lookup(event.window.windowID)) {
            window_event(event.window, *w, out);
        }
        break;
    case SDL_QUIT:
        // The quit event carries no window id, so the caller names the window.
        out.emplace_back(RawWindowCloseRequested{primary});
        break;
    default:
        break;
    }
}

} // namespace engine
