#pragma once

// The `Window` component: one entity per platform window, the game's main window marked with
// `PrimaryWindow`. Systems change the component; `WindowSet::Apply` (Last) passes only what differs
// from the last applied state to the platform. The window layer writes back the size, focus and
// cursor position it observes.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math.hpp"
#include "engine/window/cursor.hpp"

namespace engine {

// Exclusive full screen exists for completeness; the client uses the other two.
enum class WindowMode : std::uint8_t { Windowed, BorderlessFullscreen, Fullscreen };

// Fifo waits for the display's vertical refresh (vsync); Immediate does not.
enum class PresentMode : std::uint8_t { Fifo, Immediate };

// The size in physical pixels and the scale factor that converts logical units to them. The scale
// factor is the override when set, else the platform's (drawable size ÷ window size).
class WindowResolution {
public:
    WindowResolution() { set(1280.0f, 720.0f); }
    WindowResolution(float logical_width, float logical_height) { set(logical_width, logical_height); }

    [[nodiscard]] float width() const noexcept { return static_cast<float>(physical_width_) / scale_factor(); }
    [[nodiscard]] float height() const noexcept { return static_cast<float>(physical_height_) / scale_factor(); }
    [[nodiscard]] std::uint32_t physical_width() const noexcept { return physical_width_; }
    [[nodiscard]] std::uint32_t physical_height() const noexcept { return physical_height_; }
    [[nodiscard]] float scale_factor() const noexcept { return scale_factor_override_.value_or(base_scale_factor_); }
    [[nodiscard]] float base_scale_factor() const noexcept { return base_scale_factor_; }
    [[nodiscard]] std::optional<float> scale_factor_override() const noexcept { return scale_factor_override_; }

    // Logical size; each side × scale factor, cut to whole pixels and clamped to 0 … 2³²−1 (NaN
    // gives 0).
    void set(float logical_width, float logical_height) noexcept;
    void set_physical(std::uint32_t width, std::uint32_t height) noexcept {
        physical_width_ = width;
        physical_height_ = height;
    }
    // Keeps the logical size: the physical size follows the new factor. Factors that are not
    // finite and above 0 are ignored.
    void set_scale_factor_override(std::optional<float> factor) noexcept;
    void set_base_scale_factor(float factor) noexcept;

    bool operator==(const WindowResolution&) const = default;

private:
    std::uint32_t physical_width_ = 0;
    std::uint32_t physical_height_ = 0;
    float base_scale_factor_ = 1.0f;
    std::optional<float> scale_factor_override_;
};

struct Window {
    std::string title = "App";
    WindowMode mode = WindowMode::Windowed;
    PresentMode present_mode = PresentMode::Fifo;
    WindowResolution resolution;
    Cursor cursor;
    bool resizable = true;

    // Written by the window layer.
    bool focused = false;
    std::optional<Vec2> physical_cursor_position; // none while the cursor is outside

    // A request to move the cursor (physical pixels), carried out and cleared by WindowSet::Apply.
    std::optional<Vec2> cursor_warp;

    // Logical cursor position.
    [[nodiscard]] std::optional<Vec2> cursor_position() const noexcept {
        if (!physical_cursor_position) {
            return std::nullopt;
        }
        return *physical_cursor_position / resolution.scale_factor();
    }
    // Moves the cursor to a logical position at the next WindowSet::Apply.
    void set_cursor_position(Vec2 logical) noexcept { cursor_warp = logical * resolution.scale_factor(); }

    bool operator==(const Window&) const = default;
};

// Marks the game's main window (the one with the GL context and the GUI).
struct PrimaryWindow {};

} // namespace engine
