/*
 * Turns calls that name a key, button, position or text into raw events carrying one window
 * entity, and appends them to the world's `RawEventQueue`. The helpers all go through `push`,
 * which returns the injector, so a chain of calls queues its events in the order written. Key
 * state and input events do not change until `input_system` reads the queue.
 */
#include "engine/input/input_injector.hpp"

#include <utility>

namespace engine {

InputInjector::InputInjector(World& world, Entity window) : world_(&world), window_(window) {}

InputInjector& InputInjector::push(RawEvent event) {
    world_->init_resource<RawEventQueue>().events.push_back(std::move(event));
    return *this;
}

InputInjector& InputInjector::press_key(KeyCode key, bool repeat) {
    return push(RawKey{window_, key, true, repeat});
}
InputInjector& InputInjector::release_key(KeyCode key) {
    return push(RawKey{window_, key, false, false});
}
InputInjector& InputInjector::tap_key(KeyCode key) {
    // Both events reach one `input_system` run: the key counts as pressed for that frame, and the
    // next frame's `clear_just` reports the release.
    return press_key(key).release_key(key);
}
InputInjector& InputInjector::press_button(MouseButton button) {
    return push(RawMouseButton{window_, button, true});
}
InputInjector& InputInjector::release_button(MouseButton button) {
    return push(RawMouseButton{window_, button, false});
}
InputInjector& InputInjector::move_cursor(Vec2 physical_position) {
    return push(RawCursorMoved{window_, physical_position});
}
InputInjector& InputInjector::scroll(Vec2 lines) {
    return push(RawWheel{window_, MouseScrollUnit::Line, lines});
}
InputInjector& InputInjector::type_text(std::string text) {
    return push(RawText{window_, std::move(text)});
}
InputInjector& InputInjector::resize(std::uint32_t physical_width, std::uint32_t physical_height) {
    return push(RawWindowResized{window_, physical_width, physical_height});
}
InputInjector& InputInjector::focus(bool focused) {
    return push(RawWindowFocused{window_, focused});
}
InputInjector& InputInjector::request_close() {
    return push(RawWindowCloseRequested{window_});
}

} // namespace engine
