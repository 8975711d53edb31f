/*
 * Adds six debug list systems to the `Update` schedule, all in the `UiDebug` set. Whatever
 * ordering or conditions are configured for that set therefore apply to the six together. No order
 * among them is declared here, so none should count on another having run first.
 */
#include "src/systems/debug_tools/debug_browser_systems.hpp"

#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/ui/debug/ui_debug_dialog_list.hpp"
#include "src/ui/debug/ui_debug_effect_list.hpp"
#include "src/ui/debug/ui_debug_item_list_system.hpp"
#include "src/ui/debug/ui_debug_npc_list_system.hpp"
#include "src/ui/debug/ui_debug_skill_list_system.hpp"
#include "src/ui/debug/ui_debug_zone_list_system.hpp"

namespace vosk_client {

// A new browser needs its own line here with the same `in_set`; without it, the system would run
// outside the rules of the set.
void register_debug_browser_systems(engine::App& app) {
    app.add_systems(engine::Update, engine::system<&ui_debug_item_list_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_npc_list_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_zone_list_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_skill_list_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_effect_list_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_dialog_list_system>().in_set(UiSystemSets::UiDebug));
}

} // namespace vosk_client
