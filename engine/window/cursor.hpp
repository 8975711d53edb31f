#pragma once

// The window's cursor: its icon (a system cursor, or a custom image in B, G, R, A byte order with a
// hotspot), visibility and grab mode.

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace engine {

enum class SystemCursorIcon : std::uint8_t {
    Arrow,
    IBeam,
    Wait,
    Crosshair,
    WaitArrow,
    SizeNwse,
    SizeNesw,
    SizeWe,
    SizeNs,
    SizeAll,
    NotAllowed,
    Hand,
};

// Pixels row by row from the top, 4 bytes each (B, G, R, A). The buffer is shared and never
// modified. Two custom cursors are equal when size and hotspot match and the pixels are the same
// buffer or equal bytes.
struct CustomCursor {
    std::shared_ptr<const std::vector<std::uint8_t>> bgra;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t hotspot_x = 0;
    std::uint32_t hotspot_y = 0;

    friend bool operator==(const CustomCursor& a, const CustomCursor& b) noexcept {
        if (a.width != b.width || a.height != b.height || a.hotspot_x != b.hotspot_x || a.hotspot_y != b.hotspot_y) {
            return false;
        }
        if (a.bgra == b.bgra) {
            return true;
        }
        return a.bgra != nullptr && b.bgra != nullptr && *a.bgra == *b.bgra;
    }
};

using CursorIcon = std::variant<SystemCursorIcon, CustomCursor>;

// None: free. Confined: kept inside the window. Locked: hidden in place, only raw motion reported.
enum class CursorGrabMode : std::uint8_t { None, Confined, Locked };

struct Cursor {
    CursorIcon icon = SystemCursorIcon::Arrow;
    bool visible = true;
    CursorGrabMode grab_mode = CursorGrabMode::None;

    bool operator==(const Cursor&) const = default;
};

} // namespace engine
