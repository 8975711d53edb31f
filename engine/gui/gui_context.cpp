/*
 * Owns one ImGui context and runs its frames: input goes in, windows are ordered by layer, and
 * draw data, cursor and font atlas come out. begin_frame rebuilds the fonts if needed, feeds
 * queued events and opens the ImGui frame; end_frame sorts the windows and renders. Events that
 * would hide one another within a frame wait in a queue for the next. Font changes wait too,
 * because the atlas can't be modified during a frame, and each rebuild drops the font pointers and
 * glyph tables cached from the old one.
 */
#include "engine/gui/gui_context.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cfloat>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <variant>

#include <imgui.h>
#include <imgui_internal.h>

#include "vosk-core/src/log.hpp"
#include "vosk-core/src/overloaded.hpp"

namespace engine {

namespace {

// Rasterised size of every font; text of other sizes is scaled from it.
constexpr float base_font_size = 16.0f;

// Latin, Latin-1, Latin Extended-A, general punctuation (the ellipsis), the euro sign and the
// replacement character.
constexpr std::array<ImWchar, 11> glyph_ranges{0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x205E,
                                               0x20AC, 0x20AC, 0xFFFD, 0xFFFD, 0};

// The enum's values serve directly as indices into ImGui's mouse arrays, so reordering the enum
// would swap buttons.
int button_index(MouseButton b) noexcept {
    return static_cast<int>(b);
}

// Shapes without a case, the plain arrow among them, become the arrow.
GuiCursor to_gui_cursor(ImGuiMouseCursor c) noexcept {
    switch (c) {
    case ImGuiMouseCursor_None:
        return GuiCursor::None;
    case ImGuiMouseCursor_TextInput:
        return GuiCursor::TextInput;
    case ImGuiMouseCursor_ResizeAll:
        return GuiCursor::ResizeAll;
    case ImGuiMouseCursor_ResizeNS:
        return GuiCursor::ResizeNs;
    case ImGuiMouseCursor_ResizeEW:
        return GuiCursor::ResizeEw;
    case ImGuiMouseCursor_ResizeNESW:
        return GuiCursor::ResizeNesw;
    case ImGuiMouseCursor_ResizeNWSE:
        return GuiCursor::ResizeNwse;
    case ImGuiMouseCursor_Hand:
        return GuiCursor::Hand;
    case ImGuiMouseCursor_NotAllowed:
        return GuiCursor::NotAllowed;
    default:
        return GuiCursor::Arrow;
    }
}

// Tells ImGui which slot of KeysDown belongs to each key it knows. The slot is the KeyCode's
// number, and feed and forget_press must index KeysDown the same way. The letters are those that
// text fields use for select all, copy, paste, cut, redo and undo.
void map_keys(ImGuiIO& io) {
    auto set = [&](ImGuiKey k, KeyCode code) { io.KeyMap[k] = static_cast<int>(code); };
    set(ImGuiKey_Tab, KeyCode::Tab);
    set(ImGuiKey_LeftArrow, KeyCode::ArrowLeft);
    set(ImGuiKey_RightArrow, KeyCode::ArrowRight);
    set(ImGuiKey_UpArrow, KeyCode::ArrowUp);
    set(ImGuiKey_DownArrow, KeyCode::ArrowDown);
    set(ImGuiKey_PageUp, KeyCode::PageUp);
    set(ImGuiKey_PageDown, KeyCode::PageDown);
    set(ImGuiKey_Home, KeyCode::Home);
    set(ImGuiKey_End, KeyCode::End);
    set(ImGuiKey_Insert, KeyCode::Insert);
    set(ImGuiKey_Delete, KeyCode::Delete);
    set(ImGuiKey_Backspace, KeyCode::Backspace);
    set(ImGuiKey_Space, KeyCode::Space);
    set(ImGuiKey_Enter, KeyCode::Enter);
    set(ImGuiKey_Escape, KeyCode::Escape);
    set(ImGuiKey_KeyPadEnter, KeyCode::NumpadEnter);
    set(ImGuiKey_A, KeyCode::A);
    set(ImGuiKey_C, KeyCode::C);
    set(ImGuiKey_V, KeyCode::V);
    set(ImGuiKey_X, KeyCode::X);
    set(ImGuiKey_Y, KeyCode::Y);
    set(ImGuiKey_Z, KeyCode::Z);
}

} // namespace

// Held by pointer, so its address stays the same when the GuiContext is moved; ImGui's clipboard
// callbacks keep that address.
struct GuiContext::Impl {
    ImGuiContext* ctx = nullptr;
    FontDefinitions fonts = FontDefinitions::defaults();
    // Set by set_fonts and cleared by build_fonts. While a frame is open the flag just waits, and
    // the old atlas stays in use.
    bool fonts_dirty = true;
    // Goes up by one with each build, so whoever holds a copy of the atlas can tell that it is out
    // of date.
    std::uint64_t atlas_version = 0;
    // Points at fonts owned by the atlas, valid until the next build_fonts.
    std::map<FontFamily, ImFont*> family_fonts;
    // The last family looked up and its font: text drawn in a loop asks for one family again and again.
    std::optional<std::pair<FontFamily, ImFont*>> last_font;
    // The glyphs of the family and size asked for last; reset whenever `ascii_glyphs` changes.
    struct LastAsciiGlyphs {
        FontFamily family;
        float size = 0.0f;
        // Borrowed from a table in `ascii_glyphs`; null when there is no remembered result.
        const AsciiGlyphs* glyphs = nullptr;
    };
    LastAsciiGlyphs last_ascii_glyphs;

    // `GuiContext::ascii_glyphs` of a family and size other than the last (kept out of its way).
    [[gnu::noinline]] const AsciiGlyphs* find_ascii_glyphs(GuiContext& self, const FontFamily& family, float size) {
        // Fonts are built before the lookup, since a build would invalidate the pointer found.
        if (fonts_dirty && !in_frame) {
            build_fonts();
        }
        ImFont* f = self.font(family);
        if (f == nullptr) {
            // A family without a usable font is drawn with the proportional one; if that is
            // missing too, the caller gets null.
            f = self.font(FontFamily::proportional());
        }
        if (f == nullptr) {
            return nullptr;
        }
        const AsciiGlyphs* glyphs = &self.ascii_glyphs(*f, size);
        // Stored under the family asked for, not the fallback used, so that the next request for
        // it takes the short way.
        last_ascii_glyphs = LastAsciiGlyphs{family, size, glyphs};
        return glyphs;
    }
    std::vector<std::unique_ptr<AsciiGlyphs>> ascii_glyphs; // the last one used first
    GuiInput input;
    // Events not yet given to ImGui, oldest first. What feed can't take in one frame stays here
    // for the next.
    std::deque<GuiEvent> pending;
    bool in_frame = false;
    // True from the first finished frame on; before that there is no draw data to return.
    bool rendered = false;
    GuiCursor cursor = GuiCursor::Arrow;
    // Layers by window id, valid for the current frame: begin_frame empties the map and
    // set_current_window_layer fills it.
    std::map<ImGuiID, GuiLayer> layers;
    std::map<std::uint64_t, Handle<Image>> textures;
    // Starts just past the font atlas's id, so a registered image can't be mistaken for the atlas.
    std::uint64_t next_texture = TextureId::font_atlas().value + 1;
    GuiClipboard clipboard;
    std::string clipboard_text; // the last text copied or pasted

    Impl() {
        // Remembered so that creating another context doesn't take the current one away from code
        // that is using it.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ctx = ImGui::CreateContext();
        ImGui::SetCurrentContext(ctx);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr; // no imgui.ini beside the program
        io.LogFilename = nullptr;
        // The GUI pass draws each command from its vertex offset: a window with more vertices than
        // 16-bit indices reach (many item names on screen) is split into commands instead of
        // stopping the program.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        // ImGui takes plain function pointers, so these lambdas capture nothing and find the Impl
        // through the user data.
        io.GetClipboardTextFn = [](void* user_data) { return static_cast<Impl*>(user_data)->paste(); };
        io.SetClipboardTextFn = [](void* user_data, const char* text) { static_cast<Impl*>(user_data)->copy(text); };
        io.ClipboardUserData = this;
        map_keys(io);
        // With no earlier context the new one stays current.
        ImGui::SetCurrentContext(previous != nullptr ? previous : ctx);
    }
    ~Impl() {
        if (ctx != nullptr) {
            ImGui::DestroyContext(ctx);
        }
    }

    // ImGui's current context is one global pointer. Members that call ImGui set it first, so
    // several GuiContexts can be used in turn.
    void activate() const noexcept { ImGui::SetCurrentContext(ctx); }

    // ImGui reads the returned pointer after the call, so the text is kept in a member. If the
    // platform's clipboard is unset, fails or is empty, the last text copied or pasted is
    // returned.
    const char* paste() {
        if (clipboard.get) {
            if (auto text = clipboard.get(); text && !text->empty()) {
                clipboard_text = std::move(*text);
            }
        }
        return clipboard_text.c_str();
    }
    // The text is kept here as well, so copy and paste work within the GUI without a platform
    // clipboard.
    void copy(const char* text) {
        clipboard_text = text != nullptr ? text : "";
        if (clipboard.set) {
            (void)clipboard.set(clipboard_text);
        }
    }

    // The atlas keeps pointers to the ranges until it is built.
    std::vector<std::vector<ImWchar>> range_storage;

    // Converts the ranges to ImGui's form: first and last of each pair in a row, closed by a zero.
    // The Hangul ranges become 0x1100, 0x11FF, 0x3130, 0x318F, 0xAC00, 0xD7A3, 0. No ranges at all
    // selects the shared Latin table.
    const ImWchar* ranges_of(const FontData& data) {
        if (data.ranges.empty()) {
            return glyph_ranges.data();
        }
        // Adding more lists may move the inner vectors, but not their heap buffers, so pointers
        // already given to the atlas stay valid.
        std::vector<ImWchar>& stored = range_storage.emplace_back();
        for (const GlyphRange& r : data.ranges) {
            // ImGui 1.86 holds 16-bit code points.
            if (r.first <= r.last && r.last <= 0xFFFF) {
                stored.push_back(static_cast<ImWchar>(r.first));
                stored.push_back(static_cast<ImWchar>(r.last));
            }
        }
        stored.push_back(0);
        return stored.data();
    }

    // Rebuilds the atlas from `fonts`, one ImGui font per distinct family list. Must run outside a
    // frame, because ImGui locks the atlas between NewFrame and Render.
    void build_fonts() {
        activate();
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        atlas.Clear();
        // Clear has just freed the fonts that these caches point to, so they all go before
        // anything can look one up.
        family_fonts.clear();
        last_font.reset();
        ascii_glyphs.clear();
        last_ascii_glyphs.glyphs = nullptr;
        std::vector<FontFamily> order;
        if (fonts.families.contains(FontFamily::proportional())) {
            order.push_back(FontFamily::proportional()); // the first font is ImGui's default
        }
        for (const auto& [family, keys] : fonts.families) {
            if (family != FontFamily::proportional()) {
                order.push_back(family);
            }
        }
        // Families listing the same fonts share one atlas entry (the Hangul merge is large).
        std::map<std::vector<std::tuple<const std::uint8_t*, std::size_t, std::uint32_t>>, ImFont*> built;
        // The atlas dropped its references to the old ranges when it was cleared above; the new
        // ones must last until Build.
        range_storage.clear();
        for (const FontFamily& family : order) {
            // Identifies a list by the address, size and face index of each font's bytes, in
            // order. Two keys for the same bytes therefore count as equal, and keys without data
            // are left out.
            std::vector<std::tuple<const std::uint8_t*, std::size_t, std::uint32_t>> identity;
            for (const std::string& key : fonts.families.at(family)) {
                if (auto data = fonts.font_data.find(key); data != fonts.font_data.end()) {
                    identity.emplace_back(data->second.bytes.data(), data->second.bytes.size(), data->second.index);
                }
            }
            // Sharing adds no second copy of the glyphs; the family simply points to the same
            // font.
            if (auto same = built.find(identity); same != built.end()) {
                family_fonts[family] = same->second;
                continue;
            }
            ImFont* font = nullptr;
            for (const std::string& key : fonts.families.at(family)) {
                auto data = fonts.font_data.find(key);
                // A missing or too short font is skipped with a warning, and the rest of the list
                // is still used.
                if (data == fonts.font_data.end() || data->second.bytes.size() < 12) {
                    vosk_core::logger("engine::gui").warn("Font {} of a family has no usable data", key);
                    continue;
                }
                ImFontConfig config;
                // The bytes belong to the FontData, or are static; an atlas that owned them would
                // free them.
                config.FontDataOwnedByAtlas = false;
                // The first usable font of a family starts a new ImGui font and later ones merge
                // into the font added last, so one family must be finished before the next begins.
                config.MergeMode = font != nullptr;
                config.FontNo = static_cast<int>(data->second.index);
                // Raised to at least 1, in case the definition gives 0.
                config.OversampleH = std::max<int>(data->second.oversample, 1);
                config.OversampleV = 1;
                ImFont* f = atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(data->second.bytes.data()),
                                                       static_cast<int>(data->second.bytes.size()), base_font_size,
                                                       &config, ranges_of(data->second));
                if (font == nullptr) {
                    font = f;
                }
            }
            if (font != nullptr) {
                family_fonts[family] = font;
                built.emplace(std::move(identity), font);
            }
        }
        // Gives ImGui something to draw with when no family had usable data. The families stay
        // without an entry, so font() returns null for them.
        if (atlas.Fonts.empty()) {
            atlas.AddFontDefault();
        }
        atlas.Build();
        atlas.SetTexID(to_imgui_texture(TextureId::font_atlas()));
        // With no explicit default ImGui takes the first font in the atlas, which is why the
        // proportional family is added first.
        ImGui::GetIO().FontDefault = nullptr;
        ++atlas_version;
        fonts_dirty = false;
    }

    // ImGui code drawn after this no longer sees the key held or pressed in this frame.
    void forget_press(KeyCode physical) {
        activate();
        ImGuiIO& io = ImGui::GetIO();
        const auto code = static_cast<std::size_t>(physical);
        if (code < IM_ARRAYSIZE(io.KeysDown)) {
            // Both fields are needed: IsKeyDown reads the state, while IsKeyPressed reads the
            // duration, where 0 means pressed in this frame and a negative value means up. ImGui
            // derives the duration from the state just once per frame, in NewFrame.
            io.KeysDown[code] = false;
            io.KeysDownDuration[code] = -1.0f;
        }
    }

    // Feeds the pending events that ImGui can take in one frame.
    void feed() {
        ImGuiIO& io = ImGui::GetIO();
        // ImGui compares button and key states once per frame, so a press and release fed together
        // would go unnoticed. Press, release and move of one button take three frames: the release
        // waits for the press, and the move waits for the release.
        std::bitset<8> changed_buttons;
        std::set<KeyCode> changed_keys;
        // Holds exactly the events fed for this frame, and not those still waiting.
        input.events.clear();
        while (!pending.empty()) {
            GuiEvent& e = pending.front();
            const bool take = std::visit(vosk_core::Overloaded{
                                             [&](const GuiPointerMoved& m) {
                                                 // A move after a button change waits, so that ImGui
                                                 // sees the click where it happened. A move before
                                                 // the change fits in the same frame.
                                                 if (changed_buttons.any()) {
                                                     return false;
                                                 }
                                                 io.MousePos = ImVec2(m.position.x, m.position.y);
                                                 return true;
                                             },
                                             [&](const GuiPointerGone&) {
                                                 if (changed_buttons.any()) {
                                                     return false;
                                                 }
                                                 // ImGui's mark for no mouse, which pointer_position
                                                 // reports as none.
                                                 io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
                                                 return true;
                                             },
                                             [&](const GuiPointerButton& b) {
                                                 const int i = button_index(b.button);
                                                 // Different buttons may change in one frame; a
                                                 // second change of the same one must wait.
                                                 if (changed_buttons[static_cast<std::size_t>(i)]) {
                                                     return false;
                                                 }
                                                 changed_buttons.set(static_cast<std::size_t>(i));
                                                 io.MouseDown[i] = b.pressed;
                                                 return true;
                                             },
                                             [&](const GuiKeyEvent& k) {
                                                 if (changed_keys.contains(k.physical)) {
                                                     return false;
                                                 }
                                                 changed_keys.insert(k.physical);
                                                 const auto code = static_cast<std::size_t>(k.physical);
                                                 // A code beyond ImGui's array isn't stored there,
                                                 // but the event still reaches input.events and can
                                                 // match a shortcut.
                                                 if (code < IM_ARRAYSIZE(io.KeysDown)) {
                                                     io.KeysDown[code] = k.pressed;
                                                 }
                                                 // Modifiers follow the latest key event taken, so
                                                 // they hold until another key event brings new ones.
                                                 io.KeyAlt = k.modifiers.alt;
                                                 io.KeyCtrl = k.modifiers.ctrl;
                                                 io.KeyShift = k.modifiers.shift;
                                                 return true;
                                             },
                                             [&](const GuiTextEvent& t) {
                                                 io.AddInputCharactersUTF8(t.text.c_str());
                                                 return true;
                                             },
                                             [&](const GuiScroll& s) {
                                                 // Added up, so several scroll events in a frame
                                                 // count together: 1 and 2 give 3. ImGui resets the
                                                 // sum when the frame ends.
                                                 io.MouseWheel += s.delta.y;
                                                 io.MouseWheelH += s.delta.x;
                                                 return true;
                                             },
                                         },
                                         e);
            // Stops at the first refusal rather than skipping it, which keeps the events in order.
            // A refusing handler has changed nothing, so the event can be offered again whole.
            if (!take) {
                break;
            }
            // The event is moved out before its slot is popped, as e refers to that slot.
            input.events.push_back(std::move(e));
            pending.pop_front();
        }
    }

    // Moves root windows so that the display order follows the layers; only when it does not.
    void enforce_layers() {
        // Gathers the active root windows in display order, back to front, and ranks each one.
        // Children are left out, as they are drawn with their parents.
        ImGuiContext& g = *ctx;
        struct Entry {
            ImGuiWindow* window;
            int rank;
        };
        std::vector<Entry> roots;
        for (ImGuiWindow* w : g.Windows) {
            if (!w->Active || (w->Flags & ImGuiWindowFlags_ChildWindow) != 0) {
                continue;
            }
            // The rank of a window that has no recorded layer and is neither popup nor tooltip.
            int rank = 1;
            if (auto it = layers.find(w->ID); it != layers.end()) {
                // Tooltips get 4 whether they were recorded by layer or flagged by ImGui, which
                // puts them above popups at 3. Other layers use the enum's value, so its order is
                // the drawing order.
                rank = it->second == GuiLayer::Tooltip ? 4 : static_cast<int>(it->second);
            } else if ((w->Flags & ImGuiWindowFlags_Tooltip) != 0) {
                rank = 4;
            } else if ((w->Flags & ImGuiWindowFlags_Popup) != 0) {
                rank = 3;
            }
            roots.push_back(Entry{w, rank});
        }
        const auto by_rank = [](const Entry& a, const Entry& b) { return a.rank < b.rank; };
        if (std::is_sorted(roots.begin(), roots.end(), by_rank)) {
            return;
        }
        // Stable, so windows of equal rank keep the order that focus gave them: ranks 1, 2, 1
        // become 1, 1, 2 with the two 1s in their old order.
        std::stable_sort(roots.begin(), roots.end(), by_rank);
        for (const Entry& e : roots) {
            // Each call puts its window on top, so going from the lowest rank to the highest
            // leaves the highest in front. The pointers were copied to roots, so reordering
            // ImGui's list doesn't disturb this loop.
            ImGui::BringWindowToDisplayFront(e.window);
        }
    }
};

GuiContext::GuiContext() : impl_(std::make_unique<Impl>()) {}
// The moves and the destructor are defined here because Impl must be a complete type for them. A
// moved-from context has no Impl, so it can be assigned to or destroyed but not used.
GuiContext::GuiContext(GuiContext&&) noexcept = default;
GuiContext& GuiContext::operator=(GuiContext&&) noexcept = default;
GuiContext::~GuiContext() = default;

ImGuiContext* GuiContext::imgui() const noexcept {
    return impl_->ctx;
}

void GuiContext::activate() const noexcept {
    impl_->activate();
}

// Fonts, sizes and events must all be in place before NewFrame, which reads them once for the
// whole frame.
void GuiContext::begin_frame(GuiFrameInput in) {
    Impl& s = *impl_;
    if (s.in_frame) {
        // A frame left open is finished first, as ImGui expects each NewFrame to be closed.
        end_frame();
    }
    if (s.fonts_dirty) {
        s.build_fonts();
    }
    s.activate();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(std::max(in.screen_size.x, 0.0f), std::max(in.screen_size.y, 0.0f));
    // ImGui requires a positive time step, so zero, negative and NaN values become a sixtieth of a
    // second.
    io.DeltaTime = in.delta_seconds > 0.0f ? in.delta_seconds : 1.0f / 60.0f;
    for (GuiEvent& e : in.events) {
        // Joins the back of the queue, behind events left over from earlier frames.
        s.pending.push_back(std::move(e));
    }
    s.feed();
    ImGui::NewFrame();
    s.layers.clear();
    s.in_frame = true;
}

// Does nothing without an open frame, so a second call is harmless.
void GuiContext::end_frame() {
    Impl& s = *impl_;
    if (!s.in_frame) {
        return;
    }
    s.activate();
    // Must precede Render, which collects the windows' draw lists in display order.
    s.enforce_layers();
    ImGui::Render();
    // Copied now, because the next NewFrame resets the shape that the widgets asked for.
    s.cursor = to_gui_cursor(ImGui::GetMouseCursor());
    s.in_frame = false;
    s.rendered = true;
}

bool GuiContext::in_frame() const noexcept {
    return impl_->in_frame;
}

// The data belongs to ImGui and lasts until the next begin_frame. While a frame is open the result
// is null.
const ImDrawData* GuiContext::draw_data() const noexcept {
    if (!impl_->rendered) {
        return nullptr;
    }
    activate();
    return ImGui::GetDrawData();
}

GuiInput& GuiContext::input() noexcept {
    return impl_->input;
}

const GuiInput& GuiContext::input() const noexcept {
    return impl_->input;
}

// Takes one matching press out of this frame's events, so a later caller with the same shortcut
// doesn't act on it too. While a text field has the keyboard, nothing is taken.
bool GuiContext::consume_shortcut(const GuiModifiers& modifiers, GuiKey key) {
    if (wants_keyboard_input()) {
        return false;
    }
    auto& events = impl_->input.events;
    auto it = std::find_if(events.begin(), events.end(), [&](const GuiEvent& e) {
        const auto* k = std::get_if<GuiKeyEvent>(&e);
        return k != nullptr && k->pressed && k->key == key && k->modifiers.matches(modifiers);
    });
    if (it == events.end()) {
        return false;
    }
    // Copied before the erase, which invalidates the iterator.
    const KeyCode physical = std::get<GuiKeyEvent>(*it).physical;
    events.erase(it);
    impl_->forget_press(physical);
    return true;
}

// Unlike consume_shortcut, this takes each press of the key, whatever the modifiers, and also
// while a text field is active.
bool GuiContext::take_key_presses(GuiKey key) {
    auto& events = impl_->input.events;
    std::vector<KeyCode> taken;
    std::erase_if(events, [&](const GuiEvent& e) {
        const auto* k = std::get_if<GuiKeyEvent>(&e);
        if (k == nullptr || !k->pressed || k->key != key) {
            return false;
        }
        // The physical keys are noted while erasing, since the events are gone by the time ImGui
        // has to forget them.
        taken.push_back(k->physical);
        return true;
    });
    for (const KeyCode physical : taken) {
        impl_->forget_press(physical);
    }
    return !taken.empty();
}

bool GuiContext::wants_keyboard_input() const noexcept {
    activate();
    // True while a text field is being edited; keyboard navigation alone doesn't set it.
    return ImGui::GetIO().WantTextInput;
}

bool GuiContext::wants_pointer_input() const noexcept {
    activate();
    // Stays true while a button pressed on a window is held, even if the pointer leaves it;
    // is_pointer_over_gui looks just at what lies under the pointer.
    return ImGui::GetIO().WantCaptureMouse;
}

bool GuiContext::is_pointer_over_gui() const noexcept {
    // Read straight from this context, so it need not be made current.
    return impl_->ctx->HoveredWindow != nullptr;
}

std::optional<Vec2> GuiContext::pointer_position() const noexcept {
    activate();
    const ImVec2 p = ImGui::GetIO().MousePos;
    if (!ImGui::IsMousePosValid(&p)) {
        return std::nullopt;
    }
    return Vec2{p.x, p.y};
}

bool GuiContext::pointer_down(MouseButton button) const noexcept {
    activate();
    return ImGui::GetIO().MouseDown[button_index(button)];
}

bool GuiContext::any_pointer_released() const noexcept {
    activate();
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui sets these flags for the single frame in which a button goes up.
    return std::any_of(std::begin(io.MouseReleased), std::end(io.MouseReleased), [](bool r) { return r; });
}

Vec2 GuiContext::screen_size() const noexcept {
    activate();
    const ImVec2 s = ImGui::GetIO().DisplaySize;
    return Vec2{s.x, s.y};
}

void GuiContext::set_pixels_per_point(float pixels_per_point) noexcept {
    activate();
    // Zero, negative, infinite and NaN scales fall back to 1.
    const float ppp = std::isfinite(pixels_per_point) && pixels_per_point > 0.0f ? pixels_per_point : 1.0f;
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(ppp, ppp);
}

float GuiContext::pixels_per_point() const noexcept {
    activate();
    // The setter writes the same value to both axes, so x stands for both.
    return ImGui::GetIO().DisplayFramebufferScale.x;
}

void GuiContext::set_clipboard(GuiClipboard clipboard) {
    impl_->clipboard = std::move(clipboard);
}

GuiCursor GuiContext::requested_cursor() const noexcept {
    return impl_->cursor;
}

// Just marks the fonts; the atlas is rebuilt by the next begin_frame, font lookup or atlas read
// outside a frame. ImFont pointers obtained earlier die with that rebuild.
void GuiContext::set_fonts(FontDefinitions fonts) {
    impl_->fonts = std::move(fonts);
    impl_->fonts_dirty = true;
}

const FontDefinitions& GuiContext::fonts() const noexcept {
    return impl_->fonts;
}

// Null for a family with no usable font. The pointer holds until the fonts are rebuilt, so it
// shouldn't be kept across frames.
ImFont* GuiContext::font(const FontFamily& family) {
    if (impl_->fonts_dirty && !impl_->in_frame) {
        impl_->build_fonts();
    }
    if (impl_->last_font && impl_->last_font->first == family) {
        return impl_->last_font->second;
    }
    auto it = impl_->family_fonts.find(family);
    ImFont* font = it == impl_->family_fonts.end() ? nullptr : it->second;
    // A miss is remembered as well, so a loop over an unknown family searches once.
    impl_->last_font.emplace(family, font);
    return font;
}

// Looks at the front table, then at the others, and builds a new one if neither fits. Sizes are
// compared exactly, so 16 and 16.01 get separate tables.
const AsciiGlyphs& GuiContext::ascii_glyphs(ImFont& font, float size) {
    auto& all = impl_->ascii_glyphs;
    if (!all.empty() && all.front()->font == &font && all.front()->size == size) {
        return *all.front();
    }
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const auto& g) { return g->font == &font && g->size == size; });
    if (found != all.end()) {
        // Swaps the owning pointers and not the tables, so references given out before still hold.
        std::iter_swap(found, all.begin());
        return *all.front();
    }
    auto glyphs = std::make_unique<AsciiGlyphs>();
    glyphs->font = &font;
    glyphs->size = size;
    // Scaled as ImFont::RenderText scales them: each value times size / FontSize.
    const float scale = size / font.FontSize;
    glyphs->line_height = font.FontSize * scale;
    for (int i = 0; i < AsciiGlyphs::count; ++i) {
        // For a character the font lacks, FindGlyph gives the font's fallback glyph; null means
        // there is no fallback either.
        const ImFontGlyph* g = font.FindGlyph(static_cast<ImWchar>(AsciiGlyphs::first + i));
        const auto at = static_cast<std::size_t>(i);
        if (g == nullptr) {
            continue;
        }
        glyphs->advances[at] = g->AdvanceX * size / font.FontSize;
        using Kind = AsciiGlyphs::Quad::Kind;
        AsciiGlyphs::Quad& q = glyphs->quads[at];
        q.x0 = g->X0 * scale;
        q.y0 = g->Y0 * scale;
        q.x1 = g->X1 * scale;
        q.y1 = g->Y1 * scale;
        q.u0 = g->U0;
        q.v0 = g->V0;
        q.u1 = g->U1;
        q.v1 = g->V1;
        q.advance = g->AdvanceX * scale;
        // Blank glyphs such as the space advance the text without a quad. Coloured ones carry
        // their own colours, and the rest take the text colour.
        q.kind = g->Visible == 0 ? Kind::Blank : g->Colored != 0 ? Kind::Coloured : Kind::Tinted;
    }
    impl_->last_ascii_glyphs.glyphs = nullptr; // it may be the one let go below
    all.insert(all.begin(), std::move(glyphs));
    // Keeps at most 16 tables. The one dropped takes its references with it, so a caller should
    // not hold a table while asking for many others.
    if (all.size() > 16) {
        all.pop_back(); // the one used longest ago
    }
    return *all.front();
}

// The short way for text drawn in a loop: it compares the fields in place and copies no family
// name. Fonts marked dirty send the request through the full lookup.
const AsciiGlyphs* GuiContext::ascii_glyphs(const FontFamily& family, float size) {
    const Impl::LastAsciiGlyphs& last = impl_->last_ascii_glyphs;
    if (!impl_->fonts_dirty && last.glyphs != nullptr && last.size == size && last.family.kind == family.kind &&
        last.family.name == family.name) {
        return last.glyphs;
    }
    return impl_->find_ascii_glyphs(*this, family, size);
}

std::uint64_t GuiContext::font_atlas_version() const noexcept {
    return impl_->atlas_version;
}

// The pixels stay in the atlas's memory, so the span is valid until the next build. An atlas of
// 512 x 256 gives 512 x 256 x 4 = 524288 bytes.
FontAtlasPixels GuiContext::font_atlas_pixels() {
    if (impl_->fonts_dirty && !impl_->in_frame) {
        impl_->build_fonts();
    }
    activate();
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return FontAtlasPixels{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                           std::span<const std::uint8_t>(pixels, static_cast<std::size_t>(w) * h * 4)};
}

TextureId GuiContext::register_texture(Handle<Image> image) {
    // Ids count upwards and aren't handed out again after unregistering, so an old id finds
    // nothing rather than another image.
    const TextureId id{impl_->next_texture++};
    impl_->textures.emplace(id.value, std::move(image));
    return id;
}

// False when the id isn't registered.
bool GuiContext::unregister_texture(TextureId id) {
    return impl_->textures.erase(id.value) > 0;
}

const Handle<Image>* GuiContext::texture_image(TextureId id) const noexcept {
    auto it = impl_->textures.find(id.value);
    // The pointer stays valid while other textures come and go, as map nodes don't move;
    // unregistering this id ends it.
    return it == impl_->textures.end() ? nullptr : &it->second;
}

std::size_t GuiContext::texture_count() const noexcept {
    return impl_->textures.size();
}

// Applies to the window between Begin and End at the time of the call; a later call for the same
// window replaces the layer.
void GuiContext::set_current_window_layer(GuiLayer layer) {
    activate();
    if (ImGuiWindow* w = ImGui::GetCurrentWindowRead()) {
        impl_->layers[w->ID] = layer;
    }
}

// ImGui's texture id is a pointer type, but here it carries a number and must not be dereferenced.
// from_imgui_texture turns it back.
void* to_imgui_texture(TextureId id) noexcept {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id.value));
}

TextureId from_imgui_texture(void* id) noexcept {
    return TextureId{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id))};
}

} // namespace engine
