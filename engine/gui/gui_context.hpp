#pragma once

// The GUI context of the primary window: a Dear ImGui context with our own input feed, fonts,
// textures and window layers. A main-thread-only resource; systems that draw take
// `Write<GuiContext>`, which serialises them.
//
// Frame: `begin_frame` (GuiSet::BeginFrame, PreUpdate) feeds the frame's input and starts an ImGui
// frame; drawing is valid only until `end_frame` (GuiSet::ProcessOutput, PostUpdate), which
// enforces the window layers and renders the draw data. Start-up systems may change fonts and style
// but draw nothing. Between the two the context is ImGui's current context, so code may call the
// ImGui API directly (tables, menus, sliders, combos, colour edits). ImGui's current-context pointer
// is a library global: `activate()` makes this context current again.
//
// Input that ImGui 1.86 cannot take in one frame (a press and a release of the same button or key,
// or a pointer move after a button change) is held back to the next frame, so quick clicks and
// taps are never lost.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/gui/fonts.hpp"
#include "engine/gui/gui_input.hpp"
#include "engine/gui/gui_types.hpp"
#include "engine/render/cpu/image.hpp"

struct ImGuiContext;
struct ImDrawData;
struct ImFont;

namespace engine {

// The cursor the GUI asks for after a frame.
enum class GuiCursor : std::uint8_t {
    None, // hidden
    Arrow,
    TextInput,
    ResizeAll,
    ResizeNs,
    ResizeEw,
    ResizeNesw,
    ResizeNwse,
    Hand,
    NotAllowed,
};

// Drawing order of GUI windows: every window of a higher layer is drawn over (and takes the
// pointer before) every window of a lower one; ImGui's own popups come just below tooltips.
enum class GuiLayer : std::uint8_t { Background, Middle, Foreground, Tooltip };

struct GuiFrameInput {
    Vec2 screen_size{0.0f}; // logical points
    float delta_seconds = 1.0f / 60.0f;
    std::vector<GuiEvent> events;
};

// Where copy and paste of text fields go: normally the desktop's clipboard (window/clipboard.hpp).
struct GuiClipboard {
    std::function<std::optional<std::string>()> get; // none: no text to offer
    std::function<bool(std::string_view)> set;       // false: not taken
};

struct FontAtlasPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba; // valid until the atlas is rebuilt
};

// The glyphs of printable ASCII (32 to 127) in one font at one size, looked up once per font atlas:
// for short lines measured and painted every frame (stack quantities). `advances[c - 32]` is the
// advance of `c` at `size` as text layout measures it, and `quads[c - 32]` how `ImDrawList::AddText`
// paints `c` at `size`, already scaled.
struct AsciiGlyphs {
    static constexpr int first = 32;
    static constexpr int count = 96;
    struct Quad {
        enum class Kind : std::uint8_t {
            Missing,  // the font has neither the glyph nor a fallback: skipped, the pen stays
            Blank,    // only moves the pen (a space)
            Tinted,   // painted in the text's colour
            Coloured, // painted in its own colours (the text's alpha only)
        };
        // The corners from the pen (the line's top-left corner), in points.
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        // The texture corners in the font atlas.
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 0.0f;
        float v1 = 0.0f;
        float advance = 0.0f; // how far the pen moves as painted (`advances` is the measure)
        Kind kind = Kind::Missing;
    };
    ImFont* font = nullptr;
    float size = 0.0f;
    float line_height = 0.0f; // the scaled font size, for the line's culling
    std::array<float, count> advances{};
    std::array<Quad, count> quads{};
};

class GuiContext {
public:
    static constexpr bool main_thread_only = true;

    GuiContext();
    GuiContext(GuiContext&&) noexcept;
    GuiContext& operator=(GuiContext&&) noexcept;
    ~GuiContext();

    [[nodiscard]] ImGuiContext* imgui() const noexcept;
    void activate() const noexcept;

    // ---- Frame ----
    void begin_frame(GuiFrameInput input);
    void end_frame();
    [[nodiscard]] bool in_frame() const noexcept;
    // The last rendered frame; valid until the next begin_frame. Null before the first end_frame.
    [[nodiscard]] const ImDrawData* draw_data() const noexcept;

    // ---- Input ----
    [[nodiscard]] GuiInput& input() noexcept;
    [[nodiscard]] const GuiInput& input() const noexcept;
    // Consumes a matching key press (see GuiInput::consume_key) unless a text field has the
    // keyboard; ImGui widgets drawn afterwards do not see it either.
    bool consume_shortcut(const GuiModifiers& modifiers, GuiKey key);
    // Takes every press of `key` in this frame (repeats included, whatever the modifiers), even
    // while a text field has the keyboard: for a dialog that owns the key over everything drawn
    // after it. True when there was one.
    bool take_key_presses(GuiKey key);
    // A text field has keyboard focus.
    [[nodiscard]] bool wants_keyboard_input() const noexcept;
    // The pointer is over a GUI window or the GUI is dragging.
    [[nodiscard]] bool wants_pointer_input() const noexcept;
    // The pointer is over a GUI window (any layer).
    [[nodiscard]] bool is_pointer_over_gui() const noexcept;
    [[nodiscard]] std::optional<Vec2> pointer_position() const noexcept;
    [[nodiscard]] bool pointer_down(MouseButton button) const noexcept;
    [[nodiscard]] bool any_pointer_released() const noexcept;
    [[nodiscard]] Vec2 screen_size() const noexcept;
    // Physical pixels per logical point: the primary window's scale factor, set by the GUI plugin
    // before each frame (1 until then; a value that is not finite and positive counts as 1).
    void set_pixels_per_point(float pixels_per_point) noexcept;
    [[nodiscard]] float pixels_per_point() const noexcept;

    // ---- Clipboard ----
    // Text fields copy to and paste from `clipboard`; while it offers no text or refuses one, the
    // context's own copy stands in (so copy and paste work in headless apps too).
    void set_clipboard(GuiClipboard clipboard);

    // ---- Output ----
    [[nodiscard]] GuiCursor requested_cursor() const noexcept;

    // ---- Fonts ----
    // Takes effect before the next frame (the atlas is rebuilt then).
    void set_fonts(FontDefinitions fonts);
    [[nodiscard]] const FontDefinitions& fonts() const noexcept;
    // The font of a family; null when the family is unknown. Builds the atlas if needed.
    [[nodiscard]] ImFont* font(const FontFamily& family);
    // The ASCII glyphs of `font` (one of this context's) at `size`, kept until the atlas is rebuilt.
    [[nodiscard]] const AsciiGlyphs& ascii_glyphs(ImFont& font, float size);
    // The same for the font `family` is drawn in (the proportional font when the family has none),
    // none when the GUI has no font: the glyphs of one family and size asked for many times in a
    // row (a quantity in every item cell) are found at once. Valid as the reference above.
    [[nodiscard]] const AsciiGlyphs* ascii_glyphs(const FontFamily& family, float size);
    // Counts atlas rebuilds, so the renderer knows when to upload the pixels again.
    [[nodiscard]] std::uint64_t font_atlas_version() const noexcept;
    [[nodiscard]] FontAtlasPixels font_atlas_pixels();

    // ---- Textures ----
    // Keeps the image alive until unregistered; each call gives a new id.
    TextureId register_texture(Handle<Image> image);
    // Frees the id and drops its handle; false for an unknown id.
    bool unregister_texture(TextureId id);
    // The image of a registered id, null otherwise (the font atlas has none).
    [[nodiscard]] const Handle<Image>* texture_image(TextureId id) const noexcept;
    [[nodiscard]] std::size_t texture_count() const noexcept;

    // ---- Layers (used by the area wrappers) ----
    // The layer of the ImGui window being drawn (current frame only).
    void set_current_window_layer(GuiLayer layer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ImTextureID ↔ TextureId.
[[nodiscard]] void* to_imgui_texture(TextureId id) noexcept;
[[nodiscard]] TextureId from_imgui_texture(void* id) noexcept;

} // namespace engine
