#pragma once

// The "Client Entity List" debug window: every entity the game server made known, in server id
// order, with its kind, its name or contents and what it is doing, filtered by kind. The counts of
// each kind are those of the list drawn the frame before. UiSystemSets::UiDebug, every state.

#include <cstddef>
#include <string>

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/item_drop.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

struct UiStateDebugClientEntityList {
    std::size_t num_characters = 0;
    std::size_t num_npcs = 0;
    std::size_t num_monsters = 0;
    std::size_t num_item_drops = 0;
    bool show_characters = true;
    bool show_npcs = true;
    bool show_monsters = true;
    bool show_item_drops = true;
};

// The kind and the name (or contents) columns of one listed entity.
struct ClientEntityListCells {
    std::string kind;
    std::string name;
    friend bool operator==(const ClientEntityListCells&, const ClientEntityListCells&) = default;
};

[[nodiscard]] ClientEntityListCells client_entity_list_cells(const ClientEntity& entity,
                                                             const vosk_game_common::CharacterInfo* character,
                                                             const ItemDrop* item_drop,
                                                             const vosk_game_common::Npc* npc, bool is_player,
                                                             const vosk_data::NpcDatabase* npc_database);

// What the entity is doing: "Idle", "Moving", ...; a single space without a command.
[[nodiscard]] const char* client_entity_activity(const Command* command) noexcept;

using ClientEntityListQuery =
    engine::Query<engine::Data<const ClientEntity&, engine::Opt<const Command&>,
                               engine::Opt<const vosk_game_common::CharacterInfo&>, engine::Opt<const ItemDrop&>,
                               engine::Opt<const vosk_game_common::Npc&>, engine::Opt<const PlayerCharacter&>>>;

void ui_debug_client_entity_list_system(engine::Write<engine::GuiContext> gui,
                                        engine::Persistent<UiStateDebugClientEntityList> state,
                                        engine::Write<UiStateDebugWindows> windows,
                                        engine::MaybeRead<ClientEntityList> client_entity_list,
                                        engine::MaybeRead<GameData> game_data, ClientEntityListQuery entities);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_client_entity_list_system)
