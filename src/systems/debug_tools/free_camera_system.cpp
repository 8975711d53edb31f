/*
 * Turns one frame of mouse and keyboard input into movement of the camera rig, then copies the
 * rig's result into the entity's transform. The GUI's claims on input are settled first, the
 * events and keys are reduced to two small structs, and panning, flying and turning are applied to
 * the rig from those. `CameraControlState` carries the running turn and the saved cursor position
 * from one frame to the next. The rig is the source of truth: a translation or rotation written to
 * the transform elsewhere is overwritten on the next run.
 */
#include "src/systems/debug_tools/free_camera_system.hpp"

#include <algorithm>
#include <cmath>

namespace vosk_client {

namespace {

// The defaults are neutral: no motion, and a factor of 1 that leaves the move speed as it is.
struct MouseInput {
    engine::Vec2 motion{0.0f};
    float speed_factor = 1.0f;
};

struct KeyInput {
    engine::Vec3 axes{0.0f};
    float multiplier = 1.0f;
};

// The events are read even when input is not allowed, so that movement made over the GUI is used
// up and does not reach the camera later.
MouseInput read_mouse(engine::EventIn<engine::MouseMotion>& motion, engine::EventIn<engine::MouseWheel>& wheel,
                      bool allowed) {
    MouseInput out;
    for (const engine::MouseMotion& m : motion.read()) {
        out.motion += allowed ? m.delta : engine::Vec2(0.0f);
    }
    const auto turns = wheel.read();
    out.speed_factor = allowed ? engine::wheel_factor(turns, 0.1f, 0.0005f) : 1.0f;
    return out;
}

KeyInput read_keys(const engine::KeyState& keys, bool allowed) {
    KeyInput out;
    if (!allowed) {
        return out;
    }
    using engine::KeyCode;
    // Opposite keys cancel out: with both held the result is 1 - 1 = 0.
    const auto axis = [&](KeyCode minus, KeyCode plus) {
        return (keys.pressed(plus) ? 1.0f : 0.0f) - (keys.pressed(minus) ? 1.0f : 0.0f);
    };
    // The view looks along -Z, so W is the minus key of the z axis and S the plus key.
    out.axes = engine::Vec3(axis(KeyCode::A, KeyCode::D), axis(KeyCode::Q, KeyCode::E), axis(KeyCode::W, KeyCode::S));
    if (keys.pressed(KeyCode::LeftShift)) {
        out.multiplier = 4.0f;
    }
    return out;
}

void begin_drag(CameraControlState& state, engine::Tracked<engine::Window>& window) {
    window->cursor.grab_mode = engine::CursorGrabMode::Locked;
    window->cursor.visible = false;
    state.saved_cursor_position = window.get().cursor_position();
    state.is_dragging = true;
}

// The cursor goes back to where the turn began; if no position was known then, it stays where it
// is.
void release_drag(CameraControlState& state, engine::Tracked<engine::Window>& window) {
    if (state.saved_cursor_position) {
        window->set_cursor_position(*state.saved_cursor_position);
    }
    state.saved_cursor_position.reset();
    window->cursor.grab_mode = engine::CursorGrabMode::None;
    window->cursor.visible = true;
    state.is_dragging = false;
}

// Only the yaw is used, so a pitched camera still pans level. The sign is reversed to make the
// scene follow the mouse: at yaw 0, a motion of 10 to the right moves the rig by -10 * scale *
// drag_speed along x.
void pan(FreeCamera& camera, engine::Vec2 motion, float scale) {
    const float yaw = glm::radians(camera.rig.yaw_degrees);
    const engine::Vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    const engine::Vec3 back(std::sin(yaw), 0.0f, std::cos(yaw));
    camera.rig.move_by(-glm::dvec3(motion.x * right + motion.y * back) * double{scale} * double{camera.drag_speed});
}

} // namespace

void free_camera_system(engine::Persistent<CameraControlState> state, engine::Read<engine::Time> time,
                        engine::EventIn<engine::MouseMotion> motion, engine::EventIn<engine::MouseWheel> wheel,
                        engine::Read<engine::KeyState> keys, engine::Read<engine::MouseButtonState> buttons,
                        engine::MaybeRead<engine::GuiContext> gui, FreeCameraQuery cameras,
                        PrimaryWindowQuery windows) {
    auto window_item = windows.single();
    if (!window_item) {
        return;
    }
    auto& window = *window_item;
    auto camera_item = cameras.single();
    if (!camera_item) {
        // If the camera goes away during a turn, the cursor would otherwise stay locked and
        // hidden.
        if (state->is_dragging) {
            release_drag(*state, window);
        }
        return;
    }
    auto& [camera_ref, transform_ref] = *camera_item;
    FreeCamera& camera = *camera_ref;
    engine::Transform& transform = *transform_ref;
    const float dt = time->delta();

    // A running turn keeps the mouse even if the GUI asks for it, so the drag is not cut short.
    const bool mouse_allowed = state->is_dragging || !gui || !gui->wants_pointer_input();
    const bool keyboard_allowed = !gui || !gui->wants_keyboard_input();
    using engine::MouseButton;
    const bool left = buttons->pressed(MouseButton::Left);
    const bool right = buttons->pressed(MouseButton::Right);
    const bool middle = buttons->pressed(MouseButton::Middle);

    const MouseInput mouse = read_mouse(motion, wheel, mouse_allowed);
    if (mouse_allowed) {
        camera.move_speed =
            std::clamp(camera.move_speed * mouse.speed_factor, FreeCamera::min_move_speed, FreeCamera::max_move_speed);
    }
    const KeyInput key = read_keys(*keys, keyboard_allowed);

    if ((middle || (left && right)) && mouse.motion != engine::Vec2(0.0f)) {
        pan(camera, mouse.motion, dt * key.multiplier);
    }
    const engine::Vec3 axes = key.axes;
    if (axes.x * axes.x + axes.z * axes.z > 0.0f || axes.y * axes.y > 0.0f) {
        // A/D and W/S follow the camera's rotation as of the last run, while Q/E stay on the
        // world's vertical axis whatever the pitch.
        const engine::Vec3 fly = transform.rotation * engine::Vec3(axes.x, 0.0f, axes.z) + engine::Vec3(0, axes.y, 0);
        camera.rig.move_by(glm::dvec3(fly) * (double{dt} * key.multiplier * camera.move_speed));
    }
    // Pressing a second button ends the turn, since left with right means panning.
    if (right && !left && !middle) {
        camera.rig.rotate_yaw_pitch(-0.1f * mouse.motion.x, -0.1f * mouse.motion.y);
        if (!state->is_dragging) {
            begin_drag(*state, window);
        }
    } else if (state->is_dragging) {
        release_drag(*state, window);
    }
    // This has to follow all the moves and turns above and precede the copy, because
    // `final_transform` is what the entity receives.
    camera.rig.update(dt);
    transform.translation = camera.rig.final_transform.position;
    transform.rotation = camera.rig.final_transform.rotation;
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::free_camera_system)
