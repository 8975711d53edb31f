#pragma once

// The bank window ("DLGBANK.XML"), open while `bank_open` is set: four tabs of 40 cells over the
// player's bank, titled with the character's name. A banker's conversation asks for the bank; the
// window remembers the banker and asks the server, and the server's answer (`BankEvent::Show`)
// opens it beside the inventory. An inventory page item dropped on any cell is deposited; a cell's
// "Withdraw" takes the item back. Walking more than 1000 units (in the ground plane) from the
// remembered banker closes it. Update, `UiSystemSets::Ui`, in the game.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/bank.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/position.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/player_command_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/character_info.hpp"

namespace vosk_client {

inline constexpr float bank_npc_distance_limit = 1000.0f;
inline constexpr std::size_t bank_tab_size = 40;

struct UiStateBank {
    DialogWindow window = bank_window();
    std::optional<engine::Entity> npc_entity; // the banker the bank was asked for at
    std::int32_t current_tab = 31;            // tabbed pane 30: 31 … 34

    [[nodiscard]] static DialogWindow bank_window();
};

using BankPlayerQuery =
    engine::Query<engine::Data<const Bank&, const vosk_game_common::CharacterInfo&, const Position&>,
                  engine::With<PlayerCharacter>>;
using BankNpcQuery = engine::Query<engine::Data<const Position&>>;

// The first bank slot a tab shows.
[[nodiscard]] std::size_t bank_tab_offset(std::int32_t tab) noexcept;
// Top-left of cell 0 … 39 of a tab, from the content origin.
[[nodiscard]] engine::Vec2 bank_cell_position(std::size_t cell) noexcept;
// Whether the player stands too far from the banker; heights do not count.
[[nodiscard]] bool bank_npc_too_far(const engine::Vec3& player, const engine::Vec3& npc) noexcept;

void ui_bank_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateBank> state,
                    engine::Write<UiStateDragAndDrop> drag, engine::Write<UiStateWindows> windows,
                    engine::EventOut<UiSoundEvent> sounds, engine::MaybeRead<UiResources> ui,
                    engine::Read<engine::Assets<Dialog>> dialogs, engine::EventIn<BankEvent> bank_events,
                    engine::MaybeRead<ClientEntityList> client_entities,
                    engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                    BankPlayerQuery players, PlayerTooltipQuery tooltip_players, BankNpcQuery positions,
                    engine::EventOut<PlayerCommandEvent> commands);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_bank_system)
