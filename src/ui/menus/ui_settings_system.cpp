/*
 * Draws the settings window with ImGui and edits `Config` in place. Each frame the system lays out
 * the page tabs, then runs the chosen page function inside a two-column table. The page writes
 * straight into its part of the settings and reports what happened through a `PageResult`. Only
 * after the window has been ended does the system act on those flags: mark the config changed,
 * refresh the gains of the sounds, ask for the name tags to be cleared, and save last. The
 * constant tables at the top drive the tabs, sliders and shortcut fields.
 */
#include "src/ui/menus/ui_settings_system.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "vosk-core/src/enumerators.hpp"

namespace vosk_client {

namespace {

constexpr float settings_side = 200.0f;
// Taken when the list of monitor resolutions is empty, so that switching to windowed mode still
// gets a size.
constexpr std::pair<std::uint32_t, std::uint32_t> fallback_resolution{1920, 1080};

constexpr std::array<std::pair<SettingsPage, const char*>, 4> pages = {{
    {SettingsPage::Video, "Video"},
    {SettingsPage::Sound, "Sound"},
    {SettingsPage::Interface, "Interface"},
    {SettingsPage::KeyBindings, "Key Bindings"},
}};
// Ties the table to the enumeration: a page added to `SettingsPage` without a tab here stops the
// build.
static_assert(vosk_core::has_enumerator_count<SettingsPage, pages.size()>());

struct VolumeRow {
    const char* label;
    // A pointer to member, so that one loop in `sound_page` can edit each volume of whichever
    // config it is given.
    float SoundVolumeConfig::*volume;
};

// The labels are also pushed as ImGui ids, so two rows must not share one.
constexpr std::array<VolumeRow, 7> volume_rows = {{
    {"Global Volume", &SoundVolumeConfig::global},
    {"Background Music", &SoundVolumeConfig::background_music},
    {"Player Footsteps", &SoundVolumeConfig::player_footstep},
    {"Other Footsteps", &SoundVolumeConfig::other_footstep},
    {"Player Combat", &SoundVolumeConfig::player_combat},
    {"Other Combat", &SoundVolumeConfig::other_combat},
    {"NPC Sounds", &SoundVolumeConfig::npc_sounds},
}};

struct ShortcutRow {
    const char* label; // null: an empty row
    // Null in the empty row as well, so `label` has to be tested before this is applied to a
    // config.
    KeyboardShortcut HotkeysConfig::*shortcut;
};

// Seven window shortcuts, one empty row and eight hotbar slots make up the 16. The labels double
// as ImGui ids and must stay distinct.
constexpr std::array<ShortcutRow, 16> shortcut_rows = {{
    {"Inventory", &HotkeysConfig::inventory},
    {"Skills", &HotkeysConfig::skills},
    {"Character", &HotkeysConfig::character},
    {"Quest Log", &HotkeysConfig::quests},
    {"Clan", &HotkeysConfig::clan},
    {"Settings", &HotkeysConfig::settings},
    {"Exit", &HotkeysConfig::exit},
    {nullptr, nullptr},
    {"Hotbar Slot 1", &HotkeysConfig::hotbar_1},
    {"Hotbar Slot 2", &HotkeysConfig::hotbar_2},
    {"Hotbar Slot 3", &HotkeysConfig::hotbar_3},
    {"Hotbar Slot 4", &HotkeysConfig::hotbar_4},
    {"Hotbar Slot 5", &HotkeysConfig::hotbar_5},
    {"Hotbar Slot 6", &HotkeysConfig::hotbar_6},
    {"Hotbar Slot 7", &HotkeysConfig::hotbar_7},
    {"Hotbar Slot 8", &HotkeysConfig::hotbar_8},
}};

// What a page changed this frame.
struct PageResult {
    bool changed = false;   // `Config` holds a new value
    bool save = false;      // save it now
    bool volumes = false;   // recompute the sound gains
    bool name_tags = false; // rebuild the name tags
};

// Starts a table row and leaves the cursor in the second column, so the widget drawn next becomes
// the row's control. It has to be called between `BeginTable` and `EndTable`. An empty label
// continues the group above, or gives a blank row when no widget follows.
void row_label(const char* label) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(label);
    ImGui::TableSetColumnIndex(1);
}

std::string resolution_text(float width, float height) {
    return fmt::format("{}x{}", width, height);
}

// The mode is a variant, and `window` is null exactly when it does not hold a window size. That
// one pointer picks the combo's text, the selected entry and whether a resolution can be chosen.
void video_page(GraphicsConfig& graphics, PageResult& result) {
    const auto* window = std::get_if<GraphicsModeConfig::Window>(&graphics.mode.value);
    row_label("Screen mode");
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##screen_mode", window != nullptr ? "Windowed" : "Fullscreen")) {
        // `Selectable` also reports a click on the entry already chosen; the second test keeps
        // that from overwriting the window size and saving for nothing.
        if (ImGui::Selectable("Windowed", window != nullptr) && window == nullptr) {
            // Windowed mode starts at the last resolution in the list. `back()` on an empty vector
            // would be undefined, hence the test first.
            const auto [w, h] =
                graphics.monitor_resolutions.empty() ? fallback_resolution : graphics.monitor_resolutions.back();
            graphics.mode.value = GraphicsModeConfig::Window{static_cast<float>(w), static_cast<float>(h)};
            result.changed = result.save = true;
        }
        if (ImGui::Selectable("Fullscreen", window == nullptr) && window != nullptr) {
            graphics.mode.value = GraphicsModeConfig::Fullscreen{};
            result.changed = result.save = true;
        }
        ImGui::EndCombo();
    }
    // Fetched again because the combo above may have switched the variant to its other
    // alternative, which leaves the old pointer null or dangling.
    window = std::get_if<GraphicsModeConfig::Window>(&graphics.mode.value);
    row_label("Resolution");
    ImGui::SetNextItemWidth(-1.0f);
    // In fullscreen the combo is greyed out with an empty preview. `EndDisabled` below must run in
    // both cases, as `BeginDisabled` is called whatever its argument.
    ImGui::BeginDisabled(window == nullptr);
    const std::string current = window != nullptr ? resolution_text(window->width, window->height) : std::string();
    if (ImGui::BeginCombo("##resolution", current.c_str())) {
        for (const auto& [w, h] : graphics.monitor_resolutions) {
            const auto width = static_cast<float>(w);
            const auto height = static_cast<float>(h);
            // Exact float comparison works here because a size picked from this list went through
            // the same cast from the same integers.
            const bool selected = window != nullptr && window->width == width && window->height == height;
            const std::string entry = fmt::format("{}x{}", w, h);
            if (ImGui::Selectable(entry.c_str(), selected) && !selected) {
                graphics.mode.value = GraphicsModeConfig::Window{width, height};
                result.changed = result.save = true;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
}

void sound_page(SoundConfig& sound, PageResult& result) {
    row_label("Sound");
    // The checkbox flips the setting itself. Setting `save` is enough to reach the playing sounds
    // too, since the system refreshes the gains on a save.
    if (ImGui::Checkbox("Enabled", &sound.enabled)) {
        result.changed = result.save = true;
    }
    for (const VolumeRow& row : volume_rows) {
        row_label(row.label);
        ImGui::SetNextItemWidth(-1.0f);
        // Each slider is named "##volume", so the row's label on the id stack is what tells them
        // apart. Without it, ImGui would treat them as one widget.
        ImGui::PushID(row.label);
        // A value typed into the slider (Ctrl + click) is held to the range as a dragged one is.
        if (ImGui::SliderFloat("##volume", &(sound.volume.*row.volume), 0.0f, 1.0f, "%.3f",
                               ImGuiSliderFlags_AlwaysClamp)) {
            result.changed = result.volumes = true;
        }
        // Saved once the drag ends or the field gives up the keyboard, not on every step.
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            result.save = true;
        }
        ImGui::PopID();
    }
}

void interface_page(InterfaceConfig& interface, PageResult& result) {
    row_label("Control");
    // `RadioButton` returns true for a click on the active choice too, so the comparison after it
    // lets only a real switch count as a change.
    if (ImGui::RadioButton("One Click: Target\nDouble Click: Attack",
                           interface.targeting == TargetingType::DoubleClick) &&
        interface.targeting != TargetingType::DoubleClick) {
        interface.targeting = TargetingType::DoubleClick;
        result.changed = result.save = true;
    }
    row_label("");
    if (ImGui::RadioButton("One Click: Target + Attack", interface.targeting == TargetingType::SingleClick) &&
        interface.targeting != TargetingType::SingleClick) {
        interface.targeting = TargetingType::SingleClick;
        result.changed = result.save = true;
    }
    // No control follows this label, so it leaves a blank row between the click behaviour and the
    // name tags.
    row_label("");
    constexpr std::array<std::pair<const char*, NameTagType>, 3> name_rows = {{
        {"Other Player Name", NameTagType::Character},
        {"NPC Name", NameTagType::Npc},
        {"Monster Name", NameTagType::Monster},
    }};
    bool first = true;
    for (const auto& [label, type] : name_rows) {
        row_label(first ? "Info" : "");
        first = false;
        // The enumerator's value is the index into `show_all`, so that array must have a slot for
        // each type listed above. The checkbox writes through the reference.
        bool& shown = interface.name_tag_settings.show_all[static_cast<std::size_t>(type)];
        if (ImGui::Checkbox(label, &shown)) {
            result.changed = result.save = result.name_tags = true;
        }
    }
}

// The first key pressed this frame with the modifiers held with it; modifier keys alone do not
// count.
std::optional<KeyboardShortcut> pressed_shortcut(const engine::GuiInput& input) {
    // Events are scanned in order and those without a key are passed over, so if two keys go down
    // in one frame the earlier one is taken.
    for (const engine::GuiEvent& event : input.events) {
        const auto* key = std::get_if<engine::GuiKeyEvent>(&event);
        if (key != nullptr && key->pressed && key->key) {
            return KeyboardShortcut{key->modifiers, *key->key};
        }
    }
    return std::nullopt;
}

// Each row is a text field used only to hold the keyboard. While it does, the row looks for a
// pressed key, stores it as the shortcut and gives the keyboard up again.
void key_bindings_page(engine::GuiContext& gui, HotkeysConfig& hotkeys, PageResult& result) {
    for (const ShortcutRow& row : shortcut_rows) {
        if (row.label == nullptr) {
            row_label("");
            continue;
        }
        row_label(row.label);
        KeyboardShortcut& shortcut = hotkeys.*row.shortcut;
        // Rebuilt every frame: typing into the field changes nothing.
        std::string text = shortcut_text(shortcut);
        // `std::string::copy` writes no terminator. The buffer starts zeroed and at most 63
        // characters are copied, so the last byte stays zero and a longer text is cut.
        std::array<char, 64> buffer{};
        text.copy(buffer.data(), buffer.size() - 1);
        ImGui::SetNextItemWidth(-1.0f);
        ImGui::PushID(row.label);
        ImGui::InputText("##shortcut", buffer.data(), buffer.size());
        // Both queries refer to the item submitted last, so they must stay directly behind
        // `InputText`, before another widget is drawn.
        const bool focused = ImGui::IsItemActive();
        const bool lost_focus = ImGui::IsItemDeactivated();
        ImGui::PopID();
        if (lost_focus) {
            result.save = true;
        }
        // Escape and Enter end the field's edit in the press that is to be taken: a field that lost
        // the keyboard this frame still takes it.
        if (!focused && !lost_focus) {
            continue;
        }
        if (const std::optional<KeyboardShortcut> pressed = pressed_shortcut(gui.input())) {
            (void)gui.input().consume_key(pressed->modifiers, pressed->key);
            // Ends the edit once a key is taken; otherwise the field would keep the keyboard and
            // the next key would replace the shortcut just set.
            ImGui::ClearActiveID();
            shortcut = *pressed;
            result.changed = result.save = true;
        }
    }
}

// Works out the gain for each sound's category and writes only where it differs, so sounds whose
// gain stays the same are not touched.
void update_sound_gains(const SoundConfig& sound, SoundGainQuery& sounds) {
    for (auto [category, gain] : sounds) {
        const SoundGain wanted = sound.gain(category);
        if (!(gain.get() == wanted)) {
            *gain = wanted;
        }
    }
}

} // namespace

// Modifiers come in a fixed order, whatever order they were pressed in: Ctrl, Alt, Shift, Cmd,
// then the key. `ctrl` and `command` share one "Ctrl", so both set still print it once. With ctrl
// and shift set and a key named "B", the text grows from "Ctrl" to "Ctrl+Shift" to "Ctrl+Shift+B".
std::string shortcut_text(const KeyboardShortcut& shortcut) {
    std::string text;
    const auto add = [&](std::string_view part) {
        if (!text.empty()) {
            text += '+';
        }
        text += part;
    };
    if (shortcut.modifiers.ctrl || shortcut.modifiers.command) {
        add("Ctrl");
    }
    if (shortcut.modifiers.alt) {
        add("Alt");
    }
    if (shortcut.modifiers.shift) {
        add("Shift");
    }
    if (shortcut.modifiers.mac_cmd) {
        add("Cmd");
    }
    add(key_name(shortcut.key));
    return text;
}

void ui_settings_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateWindows> windows,
                        engine::Persistent<UiStateSettings> state, engine::MaybeWrite<Config> config,
                        SoundGainQuery sounds, engine::MaybeWrite<NameTagCache> name_tags,
                        engine::MaybeRead<ConfigSaver> saver) {
    if (!windows.get().settings_open || !config || !gui->in_frame()) {
        return;
    }
    gui->activate();
    // ImGui sets this to false when the close box is clicked. It is acted on after `End`, so the
    // window is still completed in that frame.
    bool open = true;
    PageResult result;
    // Edited in place; marked changed below only when a value changed.
    Config& settings = config.write_silently();
    const ImVec2 size(settings_side, settings_side);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints(size, size);
    if (ImGui::Begin("Settings", &open, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
        // Side by side, continued on a second line when the narrow window has no room left.
        const float room = ImGui::GetContentRegionAvail().x;
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        // Width used on the current line; negative until the first label is placed, so that one
        // never asks for `SameLine`. With 184 of room, a spacing of 8 and labels 35, 35, 60 and 80
        // wide, it goes 35, 78, 146; the fourth would need 234, so it starts a new line at 80.
        float used = -1.0f;
        for (const auto& [page, label] : pages) {
            const ImVec2 text = ImGui::CalcTextSize(label);
            if (used >= 0.0f && used + spacing + text.x <= room) {
                ImGui::SameLine();
                used += spacing + text.x;
            } else {
                used = text.x;
            }
            // The text's size is passed because a `Selectable` of zero width fills the rest of the
            // line and would leave no place for the next tab.
            if (ImGui::Selectable(label, state->page == page, 0, text)) {
                state->page = page;
            }
        }
        if (ImGui::BeginTable("settings_grid", 2)) {
            // The labels keep their full width; the controls take the rest.
            ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed);
            ImGui::TableSetupColumn("control", ImGuiTableColumnFlags_WidthStretch);
            switch (state->page) {
            case SettingsPage::Video:
                video_page(settings.graphics, result);
                break;
            case SettingsPage::Sound:
                sound_page(settings.sound, result);
                break;
            case SettingsPage::Interface:
                interface_page(settings.interface, result);
                break;
            case SettingsPage::KeyBindings:
                key_bindings_page(*gui, settings.hotkeys, result);
                break;
            }
            ImGui::EndTable();
        }
    }
    // ImGui wants `End` after each `Begin`, even one that returned false; `EndTable` and
    // `EndCombo` are called only after a true result.
    ImGui::End();
    if (!open) {
        windows->settings_open = false;
    }
    if (result.changed || result.save) {
        config.mark_changed();
    }
    // A slider step sets `volumes`, while the sound switch sets only `save`, so both flags are
    // tested.
    if (result.volumes || result.save) {
        update_sound_gains(settings.sound, sounds);
    }
    if (result.name_tags && name_tags) {
        name_tags->clear_all = true;
    }
    // Comes after the page has made its edits, so the saved settings include those of this frame.
    if (result.save && saver) {
        saver->save(settings);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_settings_system)
