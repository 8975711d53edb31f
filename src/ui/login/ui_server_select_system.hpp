#pragma once

// The server list ("DLGSELSVR.XML"), shown only while the login screen shows the server list: the
// world servers (list 2; a name's one leading '@' is not shown) and the channels of the selected
// one (list 3). Confirm (button 10, Enter, or a double click on a channel) sends
// `LoginEvent::SelectServer` with the two selected ids, or nothing when a row is out of range;
// cancel (button 11, which wins over Enter) closes the login connection, which brings the login
// form back. The selected rows start at the first and are kept between visits. Stands with its
// top-right corner 60 points from the screen's right edge and 100 from its top. Update,
// `UiSystemSets::Ui`, on the login screen.

#include <cstdint>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/events/login_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/login_resources.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_window.hpp"

namespace vosk_client {

struct UiStateServerSelect {
    std::int32_t world_server_index = 0;
    std::int32_t game_server_index = 0;
    DialogWindow window = server_select_window();

    [[nodiscard]] static DialogWindow server_select_window();
};

void ui_server_select_system(engine::Commands commands, engine::Persistent<UiStateServerSelect> state,
                             engine::EventOut<UiSoundEvent> sounds, engine::Write<engine::GuiContext> gui,
                             engine::MaybeRead<LoginState> login_state, engine::Read<engine::Assets<Dialog>> dialogs,
                             engine::MaybeRead<ServerList> server_list, engine::MaybeRead<UiResources> ui,
                             engine::EventOut<LoginEvent> login_events);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_server_select_system)
