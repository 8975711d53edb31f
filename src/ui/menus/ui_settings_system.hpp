#pragma once

// The settings window ("Settings", 200 × 200, with a close box) while `settings_open` is set: pages
// for the screen mode and resolution, the sound switch and volumes, the click behaviour and name
// tags, and the window and hotbar shortcuts. Every change goes into `Config` at once (playing
// sounds follow the volume sliders while they move) and is saved through `ConfigSaver` in the same
// frame; a slider saves once, when it is let go, and a shortcut field when it loses the keyboard.
// A shortcut field takes the next key pressed while it has the keyboard, with the modifiers held,
// and that press reaches no other shortcut. Registered twice (in the game and in the model viewer),
// each instance with its own page.

#include <cstdint>
#include <string>

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/audio/sound_gain.hpp"
#include "src/components/sound_category.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/settings/config.hpp"
#include "src/settings/config_saver.hpp"
#include "src/ui/shell/ui_state_windows.hpp"

namespace vosk_client {

enum class SettingsPage : std::uint8_t { Video, Sound, Interface, KeyBindings };

struct UiStateSettings {
    SettingsPage page = SettingsPage::Video;
};

// A shortcut as its field shows it: the modifiers held and the key, joined with "+" ("Alt+B").
[[nodiscard]] std::string shortcut_text(const KeyboardShortcut& shortcut);

using SoundGainQuery = engine::Query<engine::Data<const SoundCategory&, SoundGain&>>;

void ui_settings_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateWindows> windows,
                        engine::Persistent<UiStateSettings> state, engine::MaybeWrite<Config> config,
                        SoundGainQuery sounds, engine::MaybeWrite<NameTagCache> name_tags,
                        engine::MaybeRead<ConfigSaver> saver);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_settings_system)
