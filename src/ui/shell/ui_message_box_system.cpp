#include "src/ui/shell/ui_message_box_system.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/response.hpp"
#include "engine/gui/text_layout.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/widgets/dialog.hpp"
#include "src/ui/widgets/draw_text.hpp"

namespace vosk_client {

namespace {

using ui_message_box::ActiveMessageBox;
using ui_message_box::UiStateMessageBox;

constexpr float cascade_step = 20.0f;
constexpr float text_margin = 8.0f; // each side: the text wraps at WIDTH − 16

struct Pieces {
    float top = 26.0f;
    float middle = 22.0f;
    float bottom = 59.0f;
};

float image_height(const Dialog& dialog, std::int32_t id, float fallback) {
    const Widget* widget = dialog.get_widget(id);
    const Image* image = widget != nullptr ? widget->as<Image>() : nullptr;
    return image != nullptr ? image->height : fallback;
}

Pieces pieces_of(const Dialog& shared) {
    const Pieces defaults;
    Pieces pieces{image_height(shared, message_box_top_id, defaults.top),
                  image_height(shared, message_box_middle_id, defaults.middle),
                  image_height(shared, message_box_bottom_id, defaults.bottom)};
    // The middle piece is repeated once for each of its heights of text: a layout that gives it no
    // height (or less than a point) would repeat it without end, so it counts as missing.
    if (!(pieces.middle >= 1.0f) || !std::isfinite(pieces.middle)) {
        pieces.middle = defaults.middle;
    }
    return pieces;
}

engine::LayoutJob message_text(const std::string& message, float wrap_width) {
    engine::LayoutJob job;
    job.append(message, engine::TextFormat{});
    job.wrap_width = wrap_width;
    return job;
}

std::size_t take_area_id(UiStateMessageBox& state) {
    for (std::size_t i = 0; i < state.id_pool.size(); ++i) {
        if (!state.id_pool[i].in_use) {
            state.id_pool[i].in_use = true;
            return i;
        }
    }
    state.id_pool.push_back({true, fmt::format("msgbox_{}", state.id_pool.size())});
    return state.id_pool.size() - 1;
}

void set_image_y(Dialog& dialog, std::int32_t id, float y) {
    if (Widget* widget = dialog.get_widget_mut(id)) {
        if (Image* image = widget->as<Image>()) {
            image->y = y;
        }
    }
}

// Puts the button's centre at `centre`; false when the layout has no such button.
Button* place_button(Dialog& dialog, std::int32_t id, engine::Vec2 centre) {
    Widget* widget = dialog.get_widget_mut(id);
    Button* button = widget != nullptr ? widget->as<Button>() : nullptr;
    if (button != nullptr) {
        button->x = centre.x - button->width * 0.5f;
        button->y = centre.y - button->height * 0.5f;
    }
    return button;
}

// The text from the top of `rect` (relative to the area), each row centred, in a child window that
// scrolls with the wheel or its bar.
void draw_scrolled_text(engine::GuiContext& gui, const engine::Rect& rect, engine::LayoutJob job) {
    const engine::Vec2 at = engine::area_origin(gui) + rect.min;
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
    if (ImGui::BeginChild("message", ImVec2(rect.width(), rect.height()), false, ImGuiWindowFlags_NoBackground)) {
        const float width = ImGui::GetContentRegionAvail().x;
        job.wrap_width = width;
        engine::Galley galley = engine::layout_text(gui, std::move(job));
        DrawText::centre_rows(galley, width);
        const ImVec2 top_left = ImGui::GetCursorScreenPos();
        engine::paint_galley(gui, galley, engine::Vec2{top_left.x, top_left.y});
        ImGui::Dummy(ImVec2(width, galley.size.y));
    }
    ImGui::EndChild();
}

struct Clicks {
    bool ok = false;
    bool cancel = false;
};

bool shows_cancel(const ActiveMessageBox& box) {
    return box.cancel_action.has_value();
}

bool shows_ok(const ActiveMessageBox& box) {
    return box.ok_action.has_value() || !shows_cancel(box);
}

// The newest modal box, which answers the keys a modal box holds; none without one.
std::optional<std::size_t> keyed_area(const std::vector<ActiveMessageBox>& boxes) {
    const auto newest = std::find_if(boxes.rbegin(), boxes.rend(), [](const ActiveMessageBox& b) { return b.modal; });
    return newest != boxes.rend() ? std::optional(newest->area) : std::nullopt;
}

// Enter presses OK and Escape Cancel, or the other when the box shows only that one. Of both in
// one frame Escape wins: it goes ahead with nothing the box asks.
Clicks answer_keys(const ActiveMessageBox& box, const UiModalKeys& keys) {
    if (keys.escape) {
        return shows_cancel(box) ? Clicks{.cancel = true} : Clicks{.ok = true};
    }
    if (keys.enter) {
        return shows_ok(box) ? Clicks{.ok = true} : Clicks{.cancel = true};
    }
    return {};
}

// The game's boxes go with it: what they tell or ask belongs to a session that is over.
void close_boxes_of_the_game(UiStateMessageBox& state) {
    std::erase_if(state.message_boxes, [&](const ActiveMessageBox& box) {
        if (box.of_game) {
            state.id_pool[box.area].in_use = false;
        }
        return box.of_game;
    });
}

// Lays the box out, draws it and reports its buttons' clicks.
Clicks draw_box(engine::GuiContext& gui, ActiveMessageBox& box, Dialog& copy, const Pieces& p, float wrap_width,
                const std::string& area_id, std::size_t index, const engine::EventOut<UiSoundEvent>& sounds) {
    const engine::Galley text = engine::layout_text(gui, message_text(box.message, wrap_width));
    // A box grows with its text only as far as the screen holds it: its buttons at the bottom are
    // the only way to close it. The text of a box held so scrolls inside it.
    const float rows_that_fit = std::max(std::floor((gui.screen_size().y - p.top - p.bottom) / p.middle), 1.0f);
    const float rows = std::min(std::floor(text.size.y / p.middle) + 1.0f, rows_that_fit);
    const float width = copy.width;
    const float middle_height = rows * p.middle;
    const engine::Vec2 size{width, p.top + middle_height + p.bottom};

    set_image_y(copy, message_box_middle_id, p.top);
    set_image_y(copy, message_box_bottom_id, p.top + middle_height);
    const bool show_cancel = shows_cancel(box);
    const bool show_ok = shows_ok(box);
    const float button_y = p.top + middle_height + p.bottom * 0.5f;
    const Button* ok = place_button(copy, message_box_ok_id, {width * (show_cancel ? 0.25f : 0.5f), button_y});
    const Button* cancel = place_button(copy, message_box_cancel_id, {width * (show_ok ? 0.75f : 0.5f), button_y});

    // The cascade stops at the screen's edges: a long run of boxes (a server sending one error after
    // another) would otherwise open boxes out of reach below the screen, and a modal one among them
    // would hold every click for good.
    const engine::Vec2 cascaded =
        (gui.screen_size() - size) * 0.5f + engine::Vec2{cascade_step * static_cast<float>(index)};
    const engine::Vec2 position = glm::max(glm::min(cascaded, gui.screen_size() - size), engine::Vec2{0.0f});
    engine::AreaOptions area;
    area.id = area_id;
    area.layer = engine::GuiLayer::Foreground;
    area.movable = true;
    area.fixed_size = size;
    area.default_pos = position;
    if (!box.positioned) {
        area.fixed_pos = position; // a reused id would otherwise keep the last box's place
        box.positioned = true;
    }
    (void)engine::begin_area(gui, area);
    std::optional<engine::Response> ok_response;
    std::optional<engine::Response> cancel_response;
    DataBindings bindings;
    bindings.sound = sounds;
    bindings.visible = {{message_box_ok_id, false}, {message_box_cancel_id, false}};
    copy.draw(gui, bindings, [&](engine::GuiContext& g, DataBindings&) {
        const Widget* middle = copy.get_widget(message_box_middle_id);
        const Image* piece = middle != nullptr ? middle->as<Image>() : nullptr;
        for (float row = 1.0f; piece != nullptr && row < rows; row += 1.0f) {
            Image repeated = *piece;
            repeated.y = p.top + row * p.middle;
            DataBindings plain;
            draw_widget(repeated, g, plain);
        }
        const engine::Rect text_rect = engine::Rect::from_min_size({text_margin, p.top}, {wrap_width, middle_height});
        if (text.size.y < middle_height) {
            (void)DrawText::add_label_in(g, text_rect, message_text(box.message, wrap_width));
        } else {
            draw_scrolled_text(g, text_rect, message_text(box.message, wrap_width));
        }
        DataBindings buttons;
        buttons.sound = sounds;
        buttons.response = {{message_box_ok_id, &ok_response}, {message_box_cancel_id, &cancel_response}};
        if (show_ok && ok != nullptr) {
            draw_widget(*ok, g, buttons);
        }
        if (show_cancel && cancel != nullptr) {
            draw_widget(*cancel, g, buttons);
        }
    });
    drag_area_by_free_points(gui, size);
    engine::end_area(gui);
    return Clicks{engine::clicked(ok_response), engine::clicked(cancel_response)};
}

} // namespace

void ui_message_box_system(engine::Commands commands, engine::Persistent<UiStateMessageBox> state,
                           engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                           engine::Write<engine::Events<MessageBoxEvent>> events,
                           engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<UiResources> ui,
                           engine::MaybeRead<engine::Current<AppState>> app_state,
                           engine::Write<UiModalKeys> modal_keys) {
    const Dialog* shared = ui ? dialogs->get(ui->dialog_message_box) : nullptr;
    if (shared == nullptr || !shared->loaded || !gui->in_frame()) {
        return;
    }
    const bool in_game = app_state && app_state->get() == AppState::Game;
    if (!in_game) {
        close_boxes_of_the_game(*state);
    }
    // The keys were pressed at the boxes on the screen, before this frame's new ones.
    const std::optional<std::size_t> keyed = keyed_area(state->message_boxes);
    const Pieces pieces = pieces_of(*shared);
    for (MessageBoxEvent& event : events->drain()) {
        ActiveMessageBox box;
        box.message = std::move(event.message);
        box.area = take_area_id(*state);
        box.ok_action = std::move(event.ok_action);
        box.cancel_action = std::move(event.cancel_action);
        box.modal = event.modal;
        box.of_game = in_game;
        state->message_boxes.push_back(std::move(box));
    }
    auto& boxes = state->message_boxes;
    if (boxes.empty()) {
        return;
    }
    if (std::any_of(boxes.begin(), boxes.end(), [](const ActiveMessageBox& b) { return b.modal; })) {
        show_modal_layer(*gui, *modal_keys, "modal_msgbox");
    }
    const float wrap_width = shared->width - 2.0f * text_margin;
    for (std::size_t i = 0; i < boxes.size();) {
        Dialog* copy = boxes[i].dialog.get_mut(*dialogs, *ui);
        if (copy == nullptr) {
            ++i;
            continue;
        }
        Clicks clicks =
            draw_box(*gui, boxes[i], *copy, pieces, wrap_width, state->id_pool[boxes[i].area].id, i, sounds);
        if (boxes[i].area == keyed && !clicks.ok && !clicks.cancel) {
            clicks = answer_keys(boxes[i], *modal_keys);
        }
        if (!clicks.ok && !clicks.cancel) {
            ++i;
            continue;
        }
        ActiveMessageBox closed = std::move(boxes[i]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
        std::optional<MessageBoxAction>& action = clicks.ok ? closed.ok_action : closed.cancel_action;
        if (action) {
            (*action)(commands.buffer());
        }
        state->id_pool[closed.area].in_use = false;
    }
}

void settings_notice_system(engine::MaybeRead<ConfigSaver> saver, engine::EventOut<MessageBoxEvent> message_boxes) {
    if (!saver || !saver->take_notice) {
        return;
    }
    if (std::optional<std::string> notice = saver->take_notice()) {
        message_boxes.send(MessageBoxEvent{.message = std::move(*notice)});
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_message_box_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::settings_notice_system)
