#pragma once

// Feeds raw events into a world's `RawEventQueue`, as the SDL pump does, for tests and headless
// runs. Call it between frames: the next frame's PreUpdate translates what was queued. Events for
// `window` default to the placeholder entity; pass the window entity where the reader filters by
// window. Not thread-safe.

#include <string>

#include "engine/ecs/world.hpp"
#include "engine/input/raw_event.hpp"

namespace engine {

class InputInjector {
public:
    InputInjector(World& world, Entity window = Entity::placeholder());

    InputInjector& push(RawEvent event);
    InputInjector& press_key(KeyCode key, bool repeat = false);
    InputInjector& release_key(KeyCode key);
    // Press then release in the same frame.
    InputInjector& tap_key(KeyCode key);
    InputInjector& press_button(MouseButton button);
    InputInjector& release_button(MouseButton button);
    InputInjector& move_cursor(Vec2 physical_position);
    InputInjector& scroll(Vec2 lines);
    InputInjector& type_text(std::string text);
    InputInjector& resize(std::uint32_t physical_width, std::uint32_t physical_height);
    InputInjector& focus(bool focused);
    InputInjector& request_close();

private:
    World* world_;
    Entity window_;
};

} // namespace engine
