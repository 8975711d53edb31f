/*
 * Turns `Window` settings into native SDL windows and keeps the two in step. `create` opens a
 * window, records the request in `NativeWindow::applied` and ends by calling `apply`, which
 * compares the wanted state with that record and passes on what differs. `note_resized` edits the
 * same record when the change came from the platform. Cursors live in caches shared by the windows
 * and stay there until `destroy_all`. An entity has to go through `create` first; for an unknown
 * one `apply`, `note_resized` and `destroy` do nothing.
 */
#include "engine/window/sdl_windows.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/window/frame_pacer.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

spdlog::logger& log() {
    return vosk_core::logger("engine::window");
}

SDL_SystemCursor sdl_system_cursor(SystemCursorIcon icon) {
    switch (icon) {
    case SystemCursorIcon::Arrow:
        return SDL_SYSTEM_CURSOR_ARROW;
    case SystemCursorIcon::IBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursorIcon::Wait:
        return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursorIcon::Crosshair:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursorIcon::WaitArrow:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case SystemCursorIcon::SizeNwse:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case SystemCursorIcon::SizeNesw:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case SystemCursorIcon::SizeWe:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursorIcon::SizeNs:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursorIcon::SizeAll:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursorIcon::NotAllowed:
        return SDL_SYSTEM_CURSOR_NO;
    case SystemCursorIcon::Hand:
        return SDL_SYSTEM_CURSOR_HAND;
    }
    // Reached by a value that matches no case above.
    return SDL_SYSTEM_CURSOR_ARROW;
}

// The result serves both as creation flags and as the argument of SDL_SetWindowFullscreen, where 0
// means leaving fullscreen.
Uint32 fullscreen_flags(WindowMode mode) {
    switch (mode) {
    case WindowMode::Windowed:
        return 0;
    case WindowMode::BorderlessFullscreen:
        return SDL_WINDOW_FULLSCREEN_DESKTOP;
    case WindowMode::Fullscreen:
        return SDL_WINDOW_FULLSCREEN;
    }
    return 0;
}

// Window units for a physical size.
int to_units(std::uint32_t physical, float scale) {
    // 1200 physical pixels at scale 1.5 are 800 units. A size of 0 becomes 1 unit, larger results
    // stop at 16384, and the cast drops any fraction (100 at 1.5 gives 66).
    const float units = static_cast<float>(physical) / scale;
    return static_cast<int>(std::clamp(units, 1.0f, 16384.0f));
}

// Holds plain SDL handles and has no destructor: a copy shares the handles, so exactly one copy
// may be passed to `Impl::destroy`.
struct NativeWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The settings SDL was last given, or has reported through `note_resized`; `apply` works out
    // its differences from this.
    Window applied;
    // Vsync was asked for and the platform refused it: the swaps do not wait for the display.
    bool unsynced = false;
};

// The refresh rate of the display that holds the window, 0 when the display does not tell.
int refresh_rate_of(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    // A failed lookup counts as an unknown rate, which `refresh_interval` turns into a 60th of a
    // second.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

// Sets the swap interval of the current context for `mode`; true when vsync was asked for and
// refused, so that the frame loop has to pace itself.
bool set_swap_interval(SDL_Window* window, PresentMode mode) {
    // Any mode other than Fifo is treated as vsync off.
    const bool vsync = mode == PresentMode::Fifo;
    if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0) {
        return false;
    }
    // Failing to turn vsync off needs no pacing, since pacing only replaces a wait that was asked
    // for; hence the warning and false.
    if (!vsync) {
        log().warn("Failed to turn vsync off: {}", SDL_GetError());
        return false;
    }
    // The logged rate falls back to 60 just as `refresh_interval` does, so the line tells the pace
    // really used.
    const int rate = refresh_rate_of(window);
    log().info("No vsync on this display ({}): frames are paced to {} a second", SDL_GetError(), rate > 0 ? rate : 60);
    return true;
}

using CursorKey =
    std::tuple<const std::vector<std::uint8_t>*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

// The cache key contains the buffer's address. If the buffer were freed, a new image could be
// allocated at the same address and wrongly find the old cursor, so the entry shares ownership for
// as long as it exists.
struct CachedCursor {
    std::shared_ptr<const std::vector<std::uint8_t>> pixels; // keeps the key's buffer alive
    SDL_Cursor* cursor = nullptr;
};

} // namespace

// Keeps the SDL and map types out of the header, which only forward-declares SDL_Window.
struct SdlWindows::Impl {
    bool active = false;
    std::map<Entity, NativeWindow> windows;
    // A null value records that the platform could not make this cursor.
    std::map<SDL_SystemCursor, SDL_Cursor*> system_cursors;
    std::map<CursorKey, CachedCursor> custom_cursors;

    // After an explicit `destroy_all` the maps are empty and this makes no SDL calls. Otherwise
    // SDL video must still be up when the table dies.
    ~Impl() { destroy_all(); }

    // Clearing each map after freeing its contents makes a second call harmless. Null system
    // cursors may be in the map; SDL_FreeCursor ignores them.
    void destroy_all() {
        for (auto& [e, w] : windows) {
            destroy(w);
        }
        windows.clear();
        for (auto& [id, c] : system_cursors) {
            SDL_FreeCursor(c);
        }
        system_cursors.clear();
        for (auto& [key, c] : custom_cursors) {
            SDL_FreeCursor(c.cursor);
        }
        custom_cursors.clear();
    }

    // The context goes before the window it was created for. Either handle may be null, so
    // `create` can use this for a window whose context failed, and the reset at the end keeps
    // stale handles from being freed twice.
    static void destroy(NativeWindow& w) {
        if (w.context != nullptr) {
            SDL_GL_DeleteContext(w.context);
        }
        if (w.window != nullptr) {
            SDL_DestroyWindow(w.window);
        }
        w = NativeWindow{};
    }

    SDL_Cursor* system_cursor(SystemCursorIcon icon) {
        const SDL_SystemCursor id = sdl_system_cursor(icon);
        // The null goes in before the creation is tried, so a failure stays cached and is not
        // tried again on later calls.
        auto [it, inserted] = system_cursors.try_emplace(id, nullptr);
        if (inserted) {
            it->second = SDL_CreateSystemCursor(id);
        }
        return it->second;
    }

    // Null (the arrow is used) for an image the platform cannot take: empty, larger than the cursor
    // limit, or with fewer bytes than its size says. The hotspot is clamped into the image.
    SDL_Cursor* custom_cursor(const CustomCursor& c) {
        // The first factor is 64 bits wide, so the product is not cut to 32 bits. A 32x32 image
        // needs exactly 4096 bytes; a longer buffer is refused as well.
        const std::uint64_t bytes = std::uint64_t{c.width} * c.height * 4;
        if (c.bgra == nullptr || c.width == 0 || c.height == 0 || c.width > vosk_core::limits::cursor_image_side ||
            c.height > vosk_core::limits::cursor_image_side || c.bgra->size() != bytes) {
            log().warn("Invalid cursor image {}x{} with {} bytes", c.width, c.height,
                       c.bgra == nullptr ? 0 : c.bgra->size());
            return nullptr;
        }
        // Images are told apart by buffer address, not by content: equal pixels in two buffers
        // make two cursors. The hotspot enters the key unclamped.
        const CursorKey key{c.bgra.get(), c.width, c.height, c.hotspot_x, c.hotspot_y};
        if (auto it = custom_cursors.find(key); it != custom_cursors.end()) {
            return it->second.cursor;
        }
        // ARGB8888 is stored as the bytes B, G, R, A on little-endian machines.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(c.bgra->data()), static_cast<int>(c.width), static_cast<int>(c.height), 32,
            static_cast<int>(c.width * 4), SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) {
            log().warn("Failed to create a cursor surface: {}", SDL_GetError());
            return nullptr;
        }
        // A hotspot of 40 in an image 32 wide becomes 31. The subtraction cannot wrap, because
        // zero sizes were refused above.
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, static_cast<int>(std::min(c.hotspot_x, c.width - 1)),
                                                   static_cast<int>(std::min(c.hotspot_y, c.height - 1)));
        // Freed before the null check so that both outcomes release it. The pixels are not freed
        // with it; the surface only borrowed them.
        SDL_FreeSurface(surface);
        if (cursor == nullptr) {
            log().warn("Failed to create a cursor: {}", SDL_GetError());
            return nullptr;
        }
        // Only successes are cached, so a failed image is tried and logged again the next time it
        // is applied.
        custom_cursors.emplace(key, CachedCursor{c.bgra, cursor});
        return cursor;
    }

    // SDL has one active cursor for the whole program, so the last window to apply an icon decides
    // what is shown.
    void apply_cursor_icon(const CursorIcon& icon) {
        SDL_Cursor* cursor = nullptr;
        if (const auto* custom = std::get_if<CustomCursor>(&icon)) {
            cursor = custom_cursor(*custom);
        } else {
            cursor = system_cursor(std::get<SystemCursorIcon>(icon));
        }
        if (cursor == nullptr) {
            cursor = system_cursor(SystemCursorIcon::Arrow);
        }
        // If even the arrow cannot be made, the current cursor stays.
        if (cursor != nullptr) {
            SDL_SetCursor(cursor);
        }
    }

    // Both settings are sent for every mode, so going from Locked to None undoes both. Relative
    // mode belongs to the whole program, while the grab belongs to this window.
    static void apply_grab(SDL_Window* window, CursorGrabMode mode) {
        SDL_SetRelativeMouseMode(mode == CursorGrabMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowMouseGrab(window, mode == CursorGrabMode::None ? SDL_FALSE : SDL_TRUE);
    }
};

// The constructor, moves and destructor are defined here because `unique_ptr` needs the complete
// `Impl`. A moved-from table has a null `impl_` and may only be assigned to or destroyed.
SdlWindows::SdlWindows() : impl_(std::make_unique<Impl>()) {}
SdlWindows::SdlWindows(SdlWindows&&) noexcept = default;
SdlWindows& SdlWindows::operator=(SdlWindows&&) noexcept = default;
SdlWindows::~SdlWindows() = default;

SDL_Window* SdlWindows::find(Entity window) const noexcept {
    auto it = impl_->windows.find(window);
    return it == impl_->windows.end() ? nullptr : it->second.window;
}

void* SdlWindows::gl_context(Entity window) const noexcept {
    auto it = impl_->windows.find(window);
    return it == impl_->windows.end() ? nullptr : it->second.context;
}

// Asks SDL for the id of each window in turn instead of keeping a second index that would have to
// follow `create` and `destroy`.
std::optional<Entity> SdlWindows::entity_of(std::uint32_t sdl_window_id) const noexcept {
    for (const auto& [e, w] : impl_->windows) {
        if (SDL_GetWindowID(w.window) == sdl_window_id) {
            return e;
        }
    }
    return std::nullopt;
}

float SdlWindows::platform_scale_factor(Entity window) const noexcept {
    SDL_Window* w = find(window);
    if (w == nullptr) {
        return 1.0f;
    }
    int units_w = 0;
    int units_h = 0;
    int pixels_w = 0;
    int pixels_h = 0;
    SDL_GetWindowSize(w, &units_w, &units_h);
    SDL_GetWindowSizeInPixels(w, &pixels_w, &pixels_h);
    // Covers sizes that could not be read, which stay 0, and avoids dividing by zero. Otherwise
    // the widths alone decide: 1600 pixels over 800 units give 2.
    if (units_w <= 0 || pixels_w <= 0) {
        return 1.0f;
    }
    return static_cast<float>(pixels_w) / static_cast<float>(units_w);
}

std::optional<std::vector<VideoMode>> SdlWindows::video_modes(Entity window) const {
    SDL_Window* w = find(window);
    if (w == nullptr) {
        return std::nullopt;
    }
    const int display = SDL_GetWindowDisplayIndex(w);
    // An existing window whose display cannot be found gives an empty list, as distinct from no
    // value for a missing window.
    if (display < 0) {
        return std::vector<VideoMode>{};
    }
    std::vector<VideoMode> out;
    // A failure gives a negative count, so the loop does not run and the list stays empty.
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            // SDL tells whole hertz, so 60 becomes 60000 millihertz. An unknown rate stays 0, and
            // the `max` keeps a negative one from turning into a huge unsigned number.
            out.push_back(VideoMode{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h),
                                    SDL_BITSPERPIXEL(mode.format),
                                    static_cast<std::uint32_t>(std::max(mode.refresh_rate, 0)) * 1000u});
        }
    }
    return out;
}

// The refresh rate is read again on each call, so a window moved to another display gets that
// display's interval.
std::optional<std::chrono::nanoseconds> SdlWindows::unsynced_frame_interval(Entity window) const {
    auto it = impl_->windows.find(window);
    if (it == impl_->windows.end() || !it->second.unsynced) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(refresh_interval(refresh_rate_of(it->second.window)));
}

bool SdlWindows::active() const noexcept {
    return impl_->active;
}

// The flag is only stored for callers to read; no method of this table checks it.
void SdlWindows::set_active(bool active) noexcept {
    impl_->active = active;
}

vosk_core::Result<void> SdlWindows::create(Entity entity, Window& window, bool gl_context) {
    // A repeated call succeeds and leaves the existing window as it is; the new settings and
    // `gl_context` are ignored.
    if (impl_->windows.contains(entity)) {
        return {};
    }
    // The window starts hidden and is shown once its context works, so a failed creation never
    // flashes on screen.
    Uint32 flags = SDL_WINDOW_HIDDEN | fullscreen_flags(window.mode);
    if (window.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (gl_context) {
        // The attributes have to be set before SDL_CreateWindow, because SDL uses them to choose
        // the window's pixel format.
        flags |= SDL_WINDOW_OPENGL;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }
    const float scale = window.resolution.scale_factor();
    NativeWindow native;
    native.window = SDL_CreateWindow(window.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     to_units(window.resolution.physical_width(), scale),
                                     to_units(window.resolution.physical_height(), scale), flags);
    if (native.window == nullptr) {
        return std::unexpected(vosk_core::Error(fmt::format("Failed to create the window: {}", SDL_GetError())));
    }
    if (gl_context) {
        native.context = SDL_GL_CreateContext(native.window);
        if (native.context == nullptr || SDL_GL_MakeCurrent(native.window, native.context) != 0) {
            // The message is built before the clean-up, whose SDL calls could replace the error
            // text.
            vosk_core::Error error(fmt::format("Failed to create an OpenGL 4.5 core context: {}", SDL_GetError()));
            Impl::destroy(native);
            return std::unexpected(std::move(error));
        }
        // Relies on the context having just been made current, since the swap interval applies to
        // the current one.
        native.unsynced = set_swap_interval(native.window, window.present_mode);
    }
    SDL_ShowWindow(native.window);
    // Has to precede `platform_scale_factor` and `apply`, which both look the entity up in the
    // table.
    impl_->windows.emplace(entity, std::move(native));
    NativeWindow& stored = impl_->windows.at(entity);

    // What the platform made of the request.
    window.resolution.set_base_scale_factor(platform_scale_factor(entity));
    int pixels_w = 0;
    int pixels_h = 0;
    SDL_GetWindowSizeInPixels(stored.window, &pixels_w, &pixels_h);
    // A fullscreen window takes the size the display gave it; a windowed one keeps the size it
    // asked for.
    if (pixels_w > 0 && pixels_h > 0 && window.mode != WindowMode::Windowed) {
        window.resolution.set_physical(static_cast<std::uint32_t>(pixels_w), static_cast<std::uint32_t>(pixels_h));
    }
    // SDL_CreateWindow already took the title, mode, size and resizable flag, so they count as
    // applied. It knows nothing of the cursor, so the record gets a default one and the `apply`
    // below sends whatever differs from that, along with a pending warp.
    stored.applied = window;
    stored.applied.cursor = Cursor{};
    stored.applied.cursor_warp.reset();
    apply(entity, window);
    return {};
}

void SdlWindows::apply(Entity entity, Window& window) {
    auto it = impl_->windows.find(entity);
    if (it == impl_->windows.end()) {
        return;
    }
    NativeWindow& native = it->second;
    // Stays at the old state until the end of the function, so each comparison below sees the
    // values from before this call.
    Window& last = native.applied;
    if (window.title != last.title) {
        SDL_SetWindowTitle(native.window, window.title.c_str());
    }
    if (window.mode != last.mode) {
        // A refusal is only logged. The record still takes the new mode at the end, so the change
        // is not tried again each frame.
        if (SDL_SetWindowFullscreen(native.window, fullscreen_flags(window.mode)) != 0) {
            log().warn("Failed to change the window mode: {}", SDL_GetError());
        }
    }
    const bool size_changed = window.resolution.physical_width() != last.resolution.physical_width() ||
                              window.resolution.physical_height() != last.resolution.physical_height();
    // Sizes are sent only to windowed windows. Coming back from fullscreen sends the size even if
    // the number is unchanged, and this follows the mode switch above so that it acts on the
    // windowed window.
    if (window.mode == WindowMode::Windowed && (size_changed || window.mode != last.mode)) {
        const float scale = window.resolution.scale_factor();
        SDL_SetWindowSize(native.window, to_units(window.resolution.physical_width(), scale),
                          to_units(window.resolution.physical_height(), scale));
    }
    if (window.resizable != last.resizable) {
        SDL_SetWindowResizable(native.window, window.resizable ? SDL_TRUE : SDL_FALSE);
    }
    if (window.present_mode != last.present_mode && native.context != nullptr) {
        // Another context may be current, and the swap interval would go to that one. This
        // window's context stays current afterwards.
        SDL_GL_MakeCurrent(native.window, native.context);
        native.unsynced = set_swap_interval(native.window, window.present_mode);
    }
    if (!(window.cursor.icon == last.cursor.icon)) {
        impl_->apply_cursor_icon(window.cursor.icon);
    }
    if (window.cursor.visible != last.cursor.visible) {
        SDL_ShowCursor(window.cursor.visible ? SDL_ENABLE : SDL_DISABLE);
    }
    if (window.cursor.grab_mode != last.cursor.grab_mode) {
        Impl::apply_grab(native.window, window.cursor.grab_mode);
    }
    // The target is in physical pixels and SDL wants window units: x = 300 at scale 1.5 warps to
    // 200.
    if (window.cursor_warp) {
        const float scale = window.resolution.scale_factor();
        SDL_WarpMouseInWindow(native.window, static_cast<int>(window.cursor_warp->x / scale),
                              static_cast<int>(window.cursor_warp->y / scale));
        // Clears the request in the caller's `Window`, so one request moves the mouse once. It
        // comes before the copy below, so the record holds no warp either.
        window.cursor_warp.reset();
    }
    last = window;
}

// If the user drags an 800x600 window to 1000x700, the record becomes 1000x700. Once the component
// holds that size too, `apply` finds no difference and leaves the window alone.
void SdlWindows::note_resized(Entity entity, std::uint32_t physical_width, std::uint32_t physical_height) {
    if (auto it = impl_->windows.find(entity); it != impl_->windows.end()) {
        it->second.applied.resolution.set_physical(physical_width, physical_height);
    }
}

// Cached cursors survive this, as other windows may use them.
void SdlWindows::destroy(Entity entity) {
    if (auto it = impl_->windows.find(entity); it != impl_->windows.end()) {
        Impl::destroy(it->second);
        impl_->windows.erase(it);
    }
}

void SdlWindows::destroy_all() {
    impl_->destroy_all();
}

// Returns a copy, so a caller may destroy windows while walking the list.
std::vector<Entity> SdlWindows::entities() const {
    std::vector<Entity> out;
    for (const auto& [e, w] : impl_->windows) {
        out.push_back(e);
    }
    return out;
}

} // namespace engine
