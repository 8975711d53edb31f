/*
 * Draws the clan window while its flag is set: the clan dialog for a player with a clan, a plain
 * ImGui window for one without. `ui_clan_system` ties the tab, the selected row and the scroll
 * position to the dialog through `DataBindings`, and drawing the dialog calls back into this code
 * for member rows and page labels. Both windows report closing through one local `open`, from
 * which the shared flag is cleared at the end. Tab, selection and scroll live in `UiStateClan`, so
 * they outlast a closed window.
 */
#include "src/ui/social/ui_clan_system.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/gui_area.hpp"
#include "engine/gui/response.hpp"
#include "src/ui/hud/hud_text.hpp"
#include "src/ui/widgets/draw_text.hpp"

namespace vosk_client {

namespace {

// These are widget ids of the dialog named in `clan_window`, so a change of ids there has to be
// followed here. `current_tab` is compared with the two page ids.
constexpr std::int32_t clan_close_button = 10;
constexpr std::int32_t pages = 20;
constexpr std::int32_t information_page = 21;
constexpr std::int32_t notice_page = 61;
constexpr std::int32_t member_list = 36;
constexpr engine::Vec2 clan_member_row_size{200.0f, 18.0f};
constexpr engine::Vec2 no_clan_size{260.0f, 180.0f};

// Empty when the game data or its string database is absent; a member row then reads "Name ()".
std::string_view position_name(const GameData* data, vosk_data::ClanMemberPosition position) {
    return data != nullptr && data->string_database ? data->string_database->get_clan_member_position(position)
                                                    : std::string_view{};
}

// Draws one row for the member list and returns its click response to the list. Space and click
// area are reserved whatever the index, so a row outside the member range keeps its height but has
// no text.
engine::Response draw_member_row(engine::GuiContext& gui, std::int32_t row, const Clan& clan, const GameData* data) {
    // Rows stack down the list's own area, from its left edge.
    const engine::Rect rect = engine::Rect::from_min_size(
        engine::Vec2{engine::area_origin(gui).x, ImGui::GetCursorScreenPos().y}, clan_member_row_size);
    // Moves ImGui's cursor down, which is what places the next row, so `rect` has to be taken from
    // the cursor before this.
    ImGui::Dummy(ImVec2(clan_member_row_size.x, clan_member_row_size.y));
    const engine::Response response = engine::reserve(gui, "member", rect, engine::Sense::Click);
    if (row >= 0 && static_cast<std::size_t>(row) < clan.members.size()) {
        const ClanMember& member = clan.members[static_cast<std::size_t>(row)];
        // `rect` is in screen coordinates and the label wants a position inside the area. With the
        // area at (300, 200) and the row at (300, 254), the label goes to (2, 56).
        const engine::Vec2 at = rect.min - engine::area_origin(gui) + engine::Vec2{2.0f, 2.0f};
        (void)hud_label_at(gui, at, fmt::format("{} ({})", member.name, position_name(data, member.position)),
                           engine::Color32::black());
    }
    return response;
}

// Missing game data leaves the captions and the position name empty, while the clan's own values
// are still drawn.
void draw_information_page(engine::GuiContext& gui, const Clan& clan, const ClanMembership& membership,
                           const GameData* data) {
    const vosk_data::ClientStrings* strings = data != nullptr ? data->client_strings.get() : nullptr;
    const auto caption = [&](std::string_view vosk_data::ClientStrings::*text, float y) {
        (void)hud_label_at(gui, engine::Vec2{15.0f, y}, strings != nullptr ? strings->*text : std::string_view{},
                           engine::Color32::black());
    };
    const auto value = [&](engine::Vec2 at, std::string_view text) { (void)DrawText::add_label_at(gui, at, text); };
    // Without a calculator the limit is 0, so a clan of 12 is shown as "12 / 0".
    const std::size_t max_members = data != nullptr && data->ability_value_calculator
                                        ? data->ability_value_calculator->calculate_clan_max_members(clan.level.value)
                                        : 0;
    caption(&vosk_data::ClientStrings::text_44, 73.0f);
    value({88.0f, 73.0f}, clan.name);
    caption(&vosk_data::ClientStrings::text_45, 94.0f);
    value({88.0f, 94.0f}, fmt::format("{}", clan.level.value));
    caption(&vosk_data::ClientStrings::text_46, 115.0f);
    value({88.0f, 115.0f}, fmt::format("{}", clan.points.value));
    caption(&vosk_data::ClientStrings::text_47, 135.0f);
    (void)DrawText::add_label_in(gui, engine::Rect::from_min_size({88.0f, 135.0f}, {122.0f, 45.0f}), clan.description);
    caption(&vosk_data::ClientStrings::text_48, 187.0f);
    value({88.0f, 187.0f}, fmt::format("{}", clan.money.value));
    caption(&vosk_data::ClientStrings::text_53, 208.0f);
    value({88.0f, 208.0f}, fmt::format("{} / {}", clan.members.size(), max_members));
    caption(&vosk_data::ClientStrings::text_49, 248.0f);
    value({84.0f, 288.0f}, position_name(data, membership.position));
    value({88.0f, 309.0f}, fmt::format("{}", membership.contribution.value));
}

// A list that shrank under its scroll position (members left, or the player changed clans) starts
// at the last row the wheel and the bar can reach, rather than past its end with nothing shown.
std::int32_t clamp_member_scroll(std::int32_t scroll, std::int32_t members, std::int32_t page) {
    // With 30 members and a page of 12 the last start row is 18, so a scroll of 25 becomes 18.
    // With 5 members the difference is −7 and is raised to 0, which also keeps the upper bound
    // from falling below the lower one, as `std::clamp` requires.
    const std::int64_t last = std::max<std::int64_t>(std::int64_t{members} - page, 0);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scroll, 0, last));
}

// The window of a player without a clan; its "Close" and its close box clear the flag.
void show_no_clan_window(engine::GuiContext& gui, bool& open) {
    // The calls below go straight to ImGui, which works on its current context, so this comes
    // first.
    gui.activate();
    const engine::Vec2 screen = gui.screen_size();
    // On a 1280 × 720 screen the window starts at (510, 270). The condition applies this only on
    // first use, so a dragged window stays where it was put.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f - no_clan_size.x * 0.5f, screen.y * 0.5f - no_clan_size.y * 0.5f),
                            ImGuiCond_FirstUseEver);
    // A height of 0 lets ImGui fit the content; the 180 in `no_clan_size` serves only the centring
    // above.
    ImGui::SetNextWindowSize(ImVec2(no_clan_size.x, 0.0f), ImGuiCond_FirstUseEver);
    bool close = false;
    // ImGui clears `open` itself when the close box is clicked. The part from "###" on is the
    // window's identity, so the visible title can change without making it a new window.
    if (ImGui::Begin("Clan###no_clan", &open, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted("You are not currently a member of a clan.");
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        ImGui::TextUnformatted("Speak with a Clan Master NPC in Canyon City of Dudo or Divov Polis to create a clan.");
        ImGui::PopTextWrapPos();
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
        close = ImGui::Button("Close");
    }
    // `End` has to be called even when `Begin` returned false, as for a collapsed window, so it
    // stays outside the branch.
    ImGui::End();
    if (close) {
        open = false;
    }
}

} // namespace

// Rows per page, from which the scroll limit and the scroll bar are worked out. It falls back to 1
// when the dialog has no such widget or the widget is not a `ZListbox`.
std::int32_t clan_member_page_size(const Dialog& dialog) {
    const Widget* widget = dialog.get_widget(member_list);
    const ZListbox* list = widget != nullptr ? widget->as<ZListbox>() : nullptr;
    return list != nullptr ? list->extent : 1;
}

// Leaves `close_button_id` unset, because the system binds the close button itself and shares one
// closing path with the window for players without a clan.
DialogWindow UiStateClan::clan_window() {
    DialogWindow window;
    window.title = "Clan";
    window.placement = WindowPlacement::centred();
    window.dialog = DialogInstance("DLGCLAN.XML");
    return window;
}

void ui_clan_system(engine::Write<engine::GuiContext> gui, ClanPlayerQuery players,
                    engine::Persistent<UiStateClan> state, engine::Write<UiStateWindows> windows,
                    engine::EventOut<UiSoundEvent> sounds, engine::MaybeRead<UiResources> ui,
                    engine::Read<engine::Assets<Dialog>> dialogs, engine::MaybeRead<GameData> game_data) {
    UiStateClan& s = *state;
    // Fetched ahead of `show`, since the page size is read from it. The window without a clan
    // waits for this dialog too.
    const Dialog* dialog = ui ? s.window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (dialog == nullptr || !gui->in_frame() || !windows.get().clan_open) {
        return;
    }
    auto player = players.single();
    if (!player) {
        return;
    }
    const auto [clan, membership] = *player;
    bool open = true;
    // The information page reads from both parts, so a player who has only one of them gets the
    // window without a clan.
    if (clan == nullptr || membership == nullptr) {
        show_no_clan_window(*gui, open);
    } else {
        const GameData* data = game_data ? &*game_data : nullptr;
        std::optional<engine::Response> close;
        DataBindings bindings;
        bindings.sound = sounds;
        // The bindings keep the address of `close` and of other locals, so they must not outlive
        // this call.
        bindings.response.emplace_back(clan_close_button, &close);
        bindings.tab.emplace_back(pages, &s.current_tab);
        bindings.zlist.emplace_back(
            member_list, ZListBinding{&s.member_list_selected, [&](engine::GuiContext& g, std::int32_t row, bool) {
                                          return draw_member_row(g, row, *clan, data);
                                      }});
        const auto members = static_cast<std::int32_t>(clan->members.size());
        const std::int32_t page = clan_member_page_size(*dialog);
        // Clamped before the list is drawn, so a clan that lost members shows valid rows in this
        // very frame.
        s.member_list_scroll = clamp_member_scroll(s.member_list_scroll, members, page);
        bindings.scroll.emplace_back(member_list, ScrollBinding{&s.member_list_scroll, 0, members, page});
        (void)s.window.show(*gui, *dialogs, *ui, nullptr, bindings, [&](engine::GuiContext& g, DataBindings&) {
            if (s.current_tab == notice_page) {
                (void)DrawText::add_label_in(g, engine::Rect::from_min_size({30.0f, 75.0f}, {160.0f, 235.0f}),
                                             "No clan notice posted.");
            } else if (s.current_tab == information_page) {
                draw_information_page(g, *clan, *membership, data);
            }
        });
        if (engine::clicked(close)) {
            open = false;
        }
    }
    if (!open) {
        // Written only on closing; `ui_window_sound_system` notices the change and picks the
        // closing sound.
        windows->clan_open = false;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_clan_system)
