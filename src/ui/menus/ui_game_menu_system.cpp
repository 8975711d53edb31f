/*
 * Draws the game menu and the three help windows and turns button clicks and shortcuts into
 * toggled window flags. All steps share one local copy of `UiStateWindows`, in a fixed order:
 * menu, help windows, keys, then a single write back if anything differs. A help window opened by
 * a menu button therefore shows in the same frame, one opened by its shortcut in the next. The
 * text of "Game Info" is composed by `game_info_lines`, apart from the drawing, from sources that
 * may be absent.
 */
#include "src/ui/menus/ui_game_menu_system.hpp"

#include <optional>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/gui/response.hpp"
#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

namespace {

// For shortcuts that do not come from the settings; `window_shortcuts` mixes them with the
// configured ones.
constexpr engine::KeyboardShortcut fixed_alt(engine::GuiKey key) {
    return engine::KeyboardShortcut{engine::GuiModifiers{.alt = true}, key};
}

constexpr float heading_scale = 1.25f;

// One help window: a titled window with a close box, centred as W × H when first shown.
struct HelpWindow {
    const char* title;
    // The height serves only to find the starting position; the real height follows the content.
    engine::Vec2 centred_as;
};

constexpr HelpWindow community_window{"Community", {290.0f, 240.0f}};
constexpr HelpWindow help_window{"Help & Controls", {300.0f, 270.0f}};
constexpr HelpWindow game_info_window{"Game Info", {280.0f, 230.0f}};

// The font scale belongs to the ImGui window and stays until it is set again, so it must go back
// to 1 or the lines below the heading would be enlarged too.
void heading(const char* text) {
    ImGui::SetWindowFontScale(heading_scale);
    ImGui::TextUnformatted(text);
    ImGui::SetWindowFontScale(1.0f);
}

// Wrapped at the window's width, so a long line is never cut off.
void label(std::string_view text) {
    ImGui::PushTextWrapPos(0.0f);
    // Both ends are passed because a `string_view` need not end in a null character. The text is
    // not treated as a format, so the "%" in the rate lines is printed as it stands.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
}

void space(float height) {
    ImGui::Dummy(ImVec2(0.0f, height));
}

// Draws the window while `*open`; its "Close" button or close box clears the flag.
template <class Content>
void show_help_window(engine::GuiContext& gui, const HelpWindow& help, bool& open, Content&& content) {
    // The flag is the caller's, so clearing it here closes the window for the following frames.
    if (!open) {
        return;
    }
    gui.activate();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // On a 1280 by 720 screen the community window, 290 by 240, starts at ((1280 - 290) / 2, (720
    // - 240) / 2) = (495, 240). `ImGuiCond_FirstUseEver` applies this only at the first showing,
    // so a window the player has moved stays where it was put.
    ImGui::SetNextWindowPos(ImVec2((screen.x - help.centred_as.x) * 0.5f, (screen.y - help.centred_as.y) * 0.5f),
                            ImGuiCond_FirstUseEver);
    // A height of 0 lets ImGui fit the window to its content.
    ImGui::SetNextWindowSize(ImVec2(help.centred_as.x, 0.0f), ImGuiCond_FirstUseEver);
    bool close = false;
    // Passing `&open` gives the title bar its close box, which clears the flag directly. `Begin`
    // returns false for a collapsed window, and the content is then skipped, but `End` must still
    // follow.
    if (ImGui::Begin(help.title, &open, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
        content();
        space(6.0f);
        close = ImGui::Button("Close");
    }
    ImGui::End();
    if (close) {
        open = false;
    }
}

void community_contents() {
    heading("Morvandi Community & Chat");
    ImGui::Separator();
    label("Chat Prefixes:");
    label("  @PlayerName message  - Whisper");
    label("  !message             - Zone Shout");
    label("  #message             - Party Chat");
    label("  &message             - Clan Chat");
    label("  ~message             - Allied Chat");
    space(6.0f);
    label("Party & Clan:");
    label("  Target a player and use Basic -> Party to invite.");
    label("  Press Alt+N for Clan Status or visit a Clan Master.");
    space(6.0f);
    // The formatted string is a temporary that lives until `label` returns, which is long enough
    // for the view it takes.
    label(fmt::format("Web & Rankings: {}", community_rankings_address));
}

void help_contents() {
    heading("Controls & Hotkeys");
    ImGui::Separator();
    label("Left-click terrain: Walk");
    label("Left-click NPC / Monster: Select & Interact/Attack");
    label("Right-drag: Rotate Camera | Wheel: Zoom");
    label("F1 - F8: Use Hotbar Slot");
    space(4.0f);
    label("Alt+A: Character Stats   Alt+I: Inventory");
    label("Alt+S: Skills List       Alt+Q: Quest Log");
    label("Alt+C: Community         Alt+N: Clan Window");
    label("Alt+H: Help & Controls   Alt+W: Game Info");
    label("Alt+O: Settings          Alt+X: Return / Exit");
    space(4.0f);
    label("Chat Commands: /help, /rates, /where");
}

// Borrowed pointers, gathered anew in each run of the system and not to be kept after it. The
// first three may be null and are tested before use; `players` must be set, as `game_info_player`
// follows it without a test.
struct GameInfoSources {
    const GameData* game_data = nullptr;
    const CurrentZone* current_zone = nullptr;
    const WorldRates* world_rates = nullptr;
    GameMenuPlayerQuery* players = nullptr;
};

// Each gap leads to the same fallback: no current zone, no game data, no zone list, or an id the
// list does not hold. The result is a view, so use it while the game data is in place.
std::string_view zone_name(const GameInfoSources& s) {
    const vosk_data::ZoneListEntry* zone = nullptr;
    if (s.current_zone != nullptr && s.game_data != nullptr && s.game_data->zone_list) {
        zone = s.game_data->zone_list->get_zone(s.current_zone->id);
    }
    return zone != nullptr ? zone->name : std::string_view("Unknown Zone");
}

// Empty when the query yields no player. A missing string database costs only the job name, which
// is then left empty; name, level and position are still given. The name and job are views, meant
// for use within the same run.
std::optional<GameInfoPlayer> game_info_player(const GameInfoSources& s) {
    auto player = s.players->single();
    if (!player) {
        return std::nullopt;
    }
    auto [info, level, position] = *player;
    const std::string_view job = s.game_data != nullptr && s.game_data->string_database
                                     ? s.game_data->string_database->get_job_name(info.job)
                                     : std::string_view{};
    return GameInfoPlayer{info.name, level.level, job, position.position};
}

void game_info_contents(const GameInfoSources& s) {
    heading("Morvandi VOSK Zozuvaz (OBT)");
    ImGui::Separator();
    // The lines own their text, so the views passed in are needed only during the call and not
    // while the loop draws.
    for (const std::string& line : game_info_lines(s.world_rates, game_info_player(s), zone_name(s))) {
        if (line.empty()) {
            ImGui::Separator();
        } else {
            label(line);
        }
    }
    space(6.0f);
    label(fmt::format("Portal & Codex: {}", community_portal_address));
}

} // namespace

// Makes no ImGui call, so it can run outside a GUI frame. The result has at least the fixed first
// line; known rates add one line and a known player adds three, the empty one included, so it
// holds between one and five lines.
std::vector<std::string> game_info_lines(const WorldRates* rates, const std::optional<GameInfoPlayer>& player,
                                         std::string_view zone_name) {
    std::vector<std::string> lines{"World Rates: 3x XP | 3x Drop | 3x Dada | 3x Quest"};
    if (rates != nullptr) {
        lines.push_back(fmt::format("Craft Rate: {}% | Price Rate: {}%", rates->craft_rate, rates->item_price_rate));
    }
    if (player) {
        lines.emplace_back();
        lines.push_back(fmt::format("{} (Lv. {} {})", player->name, player->level, player->job_name));
        // The division by 1000 and the format without decimals shorten the position: 523456 is
        // shown as 523, and 523600 is rounded to 524.
        lines.push_back(fmt::format("Location: {} ({:.0f}, {:.0f})", zone_name, player->position.x / 1000.0f,
                                    player->position.y / 1000.0f));
    }
    return lines;
}

// The order is part of the behaviour: the first entry that matches consumes the key press. If the
// inventory key were set to Alt + C, it would toggle the inventory, and the community entry
// further down would no longer see the press. The array holds copies of the keys, so it does not
// depend on `hotkeys` after the call.
std::array<WindowShortcut, 10> window_shortcuts(const HotkeysConfig& hotkeys) {
    return {{
        {hotkeys.character, &UiStateWindows::character_info_open},
        {hotkeys.inventory, &UiStateWindows::inventory_open},
        {hotkeys.clan, &UiStateWindows::clan_open},
        {hotkeys.skills, &UiStateWindows::skill_list_open},
        {hotkeys.quests, &UiStateWindows::quest_list_open},
        {fixed_alt(engine::GuiKey::C), &UiStateWindows::community_open},
        {fixed_alt(engine::GuiKey::H), &UiStateWindows::help_open},
        {fixed_alt(engine::GuiKey::W), &UiStateWindows::game_info_open},
        {hotkeys.settings, &UiStateWindows::settings_open},
        {hotkeys.exit, &UiStateWindows::exit_open},
    }};
}

DialogWindow UiStateGameMenu::game_menu_window() {
    DialogWindow window;
    window.title = "Game Menu";
    window.dialog = DialogInstance("DLGMENU.XML");
    return window;
}

void ui_game_menu_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateWindows> windows,
                         engine::Persistent<UiStateGameMenu> state, engine::MaybeRead<UiResources> ui,
                         engine::Read<engine::Assets<Dialog>> dialogs, engine::EventOut<UiSoundEvent> sounds,
                         engine::MaybeRead<Config> config, engine::MaybeRead<GameData> game_data,
                         engine::MaybeRead<CurrentZone> current_zone, engine::MaybeRead<WorldRates> world_rates,
                         GameMenuPlayerQuery players) {
    const Dialog* menu = ui ? state->window.dialog.get_mut(*dialogs, *ui) : nullptr;
    if (menu == nullptr || !gui->in_frame()) {
        return;
    }
    // Read without marking the flags changed; only a toggle writes them.
    UiStateWindows flags = windows.get();

    // Slot i belongs to `game_menu_buttons[i]`, in the binding loop as in the click loop. The
    // bindings hold the addresses of the slots, so the array must outlive `show`.
    std::array<std::optional<engine::Response>, game_menu_buttons.size()> clicks;
    DataBindings bindings;
    bindings.sound = sounds;
    for (std::size_t i = 0; i < game_menu_buttons.size(); ++i) {
        bindings.response.emplace_back(game_menu_buttons[i].first, &clicks[i]);
    }
    state->window.placement = WindowPlacement::fixed(engine::Vec2{menu->adjust_x, menu->adjust_y});
    (void)state->window.show(*gui, *dialogs, *ui, &flags.game_menu_open, bindings,
                             [](engine::GuiContext&, DataBindings&) {});
    // Each button flips its flag through the member pointer, so a click on the button of an open
    // window closes it.
    for (std::size_t i = 0; i < game_menu_buttons.size(); ++i) {
        if (engine::clicked(clicks[i])) {
            flags.*game_menu_buttons[i].second = !(flags.*game_menu_buttons[i].second);
        }
    }

    // Optional resources become plain pointers here, null when absent, so the content functions do
    // not need the engine's parameter types.
    const GameInfoSources sources{game_data ? &*game_data : nullptr, current_zone ? &*current_zone : nullptr,
                                  world_rates ? &*world_rates : nullptr, &players};
    show_help_window(*gui, community_window, flags.community_open, community_contents);
    show_help_window(*gui, help_window, flags.help_open, help_contents);
    show_help_window(*gui, game_info_window, flags.game_info_open, [&] { game_info_contents(sources); });

    if (!gui->wants_keyboard_input()) {
        // Without a `Config` the default hotkeys apply. The list is rebuilt in each run, so a key
        // changed in the settings works from the next run on.
        for (const WindowShortcut& s : window_shortcuts(config ? config->hotkeys : HotkeysConfig{})) {
            // The loop does not stop at a match, so different shortcuts pressed in the same frame
            // each toggle their own window.
            if (gui->consume_shortcut(s.shortcut.modifiers, s.shortcut.key)) {
                flags.*s.flag = !(flags.*s.flag);
            }
        }
    }
    // Compares the end result and not the steps: a flag toggled twice in one run, by its button
    // and its shortcut, ends as it began and causes no write.
    if (flags != windows.get()) {
        *windows = flags;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_game_menu_system)
