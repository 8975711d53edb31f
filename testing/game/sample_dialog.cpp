/*
 * Generates a dialog layout, reads it back through the client's own dialog reader and makes it
 * drawable without game files. `make_sample_dialog` first settles the dialog in its heap object,
 * then builds the two sprite sheets, resolves the widgets' sprites against them, and last lets
 * `Binder` walk the widget tree. The binder stores each bound value in a deque of the SampleDialog
 * and hands the bindings pointers to it, so the bindings are valid only as long as that object
 * lives.
 */
#include "testing/game/sample_dialog.hpp"

#include <stdexcept>

#include <imgui.h>

#include "engine/gui/painter.hpp"
#include "src/ui/widgets/dialog_reader.hpp"
#include "src/ui/widgets/load_widget.hpp"
#include "testing/files/sample_layout.hpp"

namespace vosk_testing_game {

namespace {

using namespace vosk_client;

// Builds a sheet of `count` sprites named `prefix` plus index. A sprite's id in `sprites_by_name`
// equals its position in `sprites`, so both must grow in step. With 48 sprites the last cell is
// index 47, whose bottom pixel row is 191, well inside the 256-pixel texture.
UiSpriteSheet sheet(const std::string& prefix, std::size_t count, engine::TextureId texture) {
    UiSpriteSheet s;
    s.sprites_by_name = vosk_file_readers::IdFile{};
    for (std::size_t i = 0; i < count; ++i) {
        const SpriteCell c = sample_sprite_cell(i);
        const std::string name = prefix + std::to_string(i);
        s.sprites.push_back(vosk_file_readers::TsiSprite{name, c.left, c.top, c.right, c.bottom, 0});
        s.sprites_by_name->ids[name] = static_cast<std::int32_t>(i);
    }
    s.loaded_textures.push_back(UiTexture{{}, texture, std::pair{256.0f, 256.0f}});
    return s;
}

// Binds every widget of the list, and of everything inside it.
struct Binder {
    SampleDialog& d;

    // Returns a pointer into a deque because `emplace_back` there never moves existing elements;
    // in a vector, growth would leave the earlier bindings dangling.
    std::int32_t* value(std::int32_t v) { return &d.values.emplace_back(v); }

    // Runs once for each widget that has an id, so `widget_count` leaves out widgets without one.
    // The response slot starts empty.
    void common(std::int32_t id) {
        d.bindings.response.emplace_back(id, &d.responses.emplace_back());
        ++d.widget_count;
    }
    void list(const Listbox& box) {
        d.bindings.list.emplace_back(box.id, ListBinding{value(1), [](std::int32_t i) -> std::optional<std::string> {
                                                             // Rows 0 to 11 have text; row 12 gives no value,
                                                             // which matches the 12 passed to the scroll binding
                                                             // below.
                                                             return i < 12 ? std::optional("Row " + std::to_string(i))
                                                                           : std::nullopt;
                                                         }});
        d.bindings.scroll.emplace_back(box.id, ScrollBinding{value(1), 0, 12, box.extent});
    }
    void tabs(const TabbedPane& pane) {
        // Starts on the first tab's id, or on 0 when the pane has no tabs.
        d.bindings.tab.emplace_back(pane.id, value(pane.tabs.empty() ? 0 : pane.tabs.front().id));
        // The contents of all tabs are bound, not just those of the starting one, so switching
        // tabs still finds bindings.
        for (const Tab& tab : pane.tabs) {
            widgets(tab.widgets);
        }
    }
    void zlist(const ZListbox& box) {
        d.bindings.zlist.emplace_back(
            box.id, ZListBinding{value(0), [](engine::GuiContext& gui, std::int32_t row, bool selected) {
                                     const ImVec2 at = ImGui::GetCursorScreenPos();
                                     const auto rect = engine::Rect::from_min_size({at.x, at.y}, {140.0f, 16.0f});
                                     // The painted area is smaller than the reserved one, which
                                     // leaves a visible gap between neighbouring rows.
                                     engine::Painter(gui).rect_filled(rect.shrink(1.0f),
                                                                      selected ? engine::Color32{200, 160, 40, 255}
                                                                               : engine::Color32{60, 60, 90, 255});
                                     // The row number in the id keeps the responses of different
                                     // rows apart.
                                     return engine::reserve(gui, "row" + std::to_string(row), rect,
                                                            engine::Sense::Click);
                                 }});
    }
    void table(const Table& t) {
        d.bindings.table.emplace_back(
            t.id, TableBinding{value(0), [](engine::GuiContext& gui, std::int32_t index, std::int32_t, std::int32_t) {
                                   const ImVec2 at = ImGui::GetCursorScreenPos();
                                   const auto rect = engine::Rect::from_min_size({at.x, at.y}, {24.0f, 24.0f});
                                   // The shade repeats every eight cells: index 0 gives 80, index
                                   // 7 gives 220 and index 8 gives 80 again, so non-negative
                                   // indices stay within a byte.
                                   const auto shade = static_cast<std::uint8_t>(80 + 20 * (index % 8));
                                   engine::Painter(gui).rect_filled(rect, engine::Color32{shade, 40, 40, 255});
                                   return engine::reserve(gui, "cell", rect, engine::Sense::Click);
                               }});
    }
    // Binds one widget by its kind. Panes, tabbed panes and skills lead back into `widgets`, which
    // is how nested widgets are reached; a kind not listed gets only its response slot.
    void widget(const Widget& w) {
        if (const auto id = w.id()) {
            common(*id);
        }
        if (const auto* b = w.as<Button>()) {
            d.bindings.label.emplace_back(b->id, d.texts.emplace_back("Button " + std::to_string(b->id)));
        } else if (const auto* r = w.as<RadioButton>()) {
            d.bindings.label.emplace_back(r->id, d.texts.emplace_back("Choice " + std::to_string(r->id)));
            d.bindings.radio.emplace_back(r->radio_box_id, value(r->id));
        } else if (const auto* g = w.as<Gauge>()) {
            d.bindings.gauge.emplace_back(g->id, GaugeBinding{0.7f, "70 / 100"});
        } else if (const auto* c = w.as<Checkbox>()) {
            // Even ids start ticked: id 4 is checked, id 7 is not. The deque holds real `bool`
            // objects, so their addresses can be taken, which `std::vector<bool>` would not allow.
            d.bindings.checkbox.emplace_back(c->id, &d.checked.emplace_back(c->id % 2 == 0));
        } else if (const auto* e = w.as<Editbox>()) {
            d.bindings.text.emplace_back(e->id, &d.texts.emplace_back("text " + std::to_string(e->id)));
        } else if (const auto* l = w.as<Listbox>()) {
            list(*l);
        } else if (const auto* p = w.as<Pane>()) {
            widgets(p->widgets);
        } else if (const auto* t = w.as<TabbedPane>()) {
            tabs(*t);
        } else if (const auto* z = w.as<ZListbox>()) {
            zlist(*z);
        } else if (const auto* tb = w.as<Table>()) {
            table(*tb);
        } else if (const auto* s = w.as<Skill>()) {
            widgets(s->widgets);
        }
    }
    void widgets(const WidgetList& list) {
        for (const Widget& w : list) {
            widget(w);
        }
    }
};

} // namespace

// Eight cells fill a row of the 256-pixel image. Index 10 is column 2 of row 1: left 64, top 32,
// right 95, bottom 63. Indices from 64 up would fall below the image.
SpriteCell sample_sprite_cell(std::size_t index) {
    const auto left = static_cast<std::int32_t>(index % 8) * 32;
    const auto top = static_cast<std::int32_t>(index / 8) * 32;
    return SpriteCell{left, top, left + 31, top + 31};
}

std::unique_ptr<SampleDialog> make_sample_dialog(std::size_t widgets, std::size_t seed, engine::TextureId ui_texture,
                                                 engine::TextureId exui_texture) {
    auto d = std::make_unique<SampleDialog>();
    const std::string text = vosk_testing_files::write_layout(vosk_testing_files::sample_layout(widgets, seed));
    auto dialog = read_dialog(text);
    if (!dialog) {
        throw std::runtime_error(dialog.error().message());
    }
    // The dialog must be in its final place before the binder runs, and its sprites are resolved
    // once both sheets exist.
    d->dialog = std::move(*dialog);
    d->resources.sprite_sheets[0] = sheet("UI_", 48, ui_texture);
    d->resources.sprite_sheets[1] = sheet("EXUI_", 16, exui_texture);
    load_widget(d->dialog.widgets, d->resources);
    d->dialog.loaded = true;
    Binder{*d}.widgets(d->dialog.widgets);
    return d;
}

} // namespace vosk_testing_game
