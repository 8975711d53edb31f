#pragma once

// The party options window ("DLGPARTYOPTION.XML"), against the left edge of the party window while
// `party_options_open` is set and the player is in a party. The leader picks how the party shares
// experience and items; everyone switches the health gauges over party members. "Confirm" saves a
// changed gauge choice to the settings (and rebuilds the name tags), sends changed sharing rules to
// the game server and closes; button 10 closes and drops the choices. While the window is closed
// its choices follow the party's rules and the settings. Update, `UiSystemSets::Ui`, in the game.

#include <cstdint>

#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/party.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/name_tag_cache.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/settings/config.hpp"
#include "src/settings/config_saver.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

struct UiStatePartyOptionSystem {
    DialogWindow window = party_option_window();
    std::int32_t item_sharing_radio = 0; // 35 + the item rule's index
    std::int32_t xp_sharing_radio = 0;   // 38 + the experience rule's index
    bool show_member_hp_gauge = true;

    [[nodiscard]] static DialogWindow party_option_window();
};

using PartyOptionPlayerQuery = engine::Query<engine::Data<const PartyInfo&>, engine::With<PlayerCharacter>>;

void ui_party_option_system(engine::Persistent<UiStatePartyOptionSystem> state, engine::Write<UiStateWindows> windows,
                            engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                            PartyOptionPlayerQuery parties, engine::MaybeWrite<Config> config,
                            engine::MaybeWrite<NameTagCache> name_tag_cache,
                            engine::MaybeRead<ConfigSaver> config_saver, engine::MaybeRead<UiResources> ui,
                            engine::Read<engine::Assets<Dialog>> dialogs,
                            engine::MaybeRead<GameConnection> game_connection);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_party_option_system)
