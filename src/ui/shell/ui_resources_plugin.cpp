/*
 * Registers the assets, events, state and systems of the UI resources, and fixes the order in
 * which the systems run within a frame. In Update the catalogue is refreshed before the dialog
 * sprites, and sounds are played after the windows have run; drag and drop and the cursor sit on
 * either side of the GUI's output step in PostUpdate.
 */
#include "src/ui/shell/ui_resources_plugin.hpp"

#include <memory>

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/gui/gui_plugin.hpp"
#include "engine/window/window_events.hpp"
#include "src/core/app_state.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/exe_resource_cursor.hpp"
#include "src/ui/shell/dialog_loader.hpp"
#include "src/ui/shell/exe_resource_loader.hpp"
#include "src/ui/shell/load_dialog_sprites_system.hpp"
#include "src/ui/shell/load_ui_resources.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "src/ui/shell/ui_requested_cursor_apply_system.hpp"
#include "src/ui/shell/ui_sound_event_system.hpp"
#include "src/ui/shell/ui_window_sound_system.hpp"
#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

void UiResourcesPlugin::build(engine::App& app) {
    engine::init_asset<ExeResourceCursor>(app);
    engine::init_asset<Dialog>(app);
    // An app without an asset server still gets the asset types and systems, just no loaders.
    if (const auto* server = app.world().resource<engine::AssetServer>()) {
        server->add_loader(std::make_shared<ExeResourceLoader>());
        server->add_loader(std::make_shared<DialogLoader>());
    }
    app.add_event<UiSoundEvent>();
    app.add_event<NpcStoreEvent>();
    app.add_event<PlayerCommandEvent>();
    app.add_event<engine::WindowFocused>(); // the drag system reads it; windowless apps send none
    app.init_resource<UiStateDragAndDrop>();
    // Runs after the output step, so the choice rests on the cursor and pointer state the GUI
    // ended this frame with.
    app.add_systems(engine::PostUpdate,
                    engine::system<&ui_requested_cursor_apply_system>().after(engine::GuiSet::ProcessOutput));
    // Has to come before the output step, so that whatever it draws still belongs to this frame's
    // GUI.
    app.add_systems(engine::PostUpdate,
                    engine::system<&ui_drag_and_drop_system>().before(engine::GuiSet::ProcessOutput));
    app.add_systems(engine::Update, engine::system<&update_ui_resources>());
    // The explicit order lets the sprite step see what the catalogue update did in the same frame.
    app.add_systems(engine::Update, engine::system<&load_dialog_sprites_system>().after(&update_ui_resources));
    // Placed between the last UI set and the player of sounds, so a sound requested here or by a
    // window can start in the same frame.
    app.add_systems(
        engine::Update,
        engine::system<&ui_window_sound_system>().after(UiSystemSets::UiLast).before(&ui_sound_event_system));
    app.add_systems(engine::Update, engine::system<&ui_sound_event_system>().after(UiSystemSets::UiLast));
}

} // namespace vosk_client
