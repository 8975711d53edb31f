#pragma once

// The personal store of another player's stall, "Personal Store" ("DLGAVATARSTORE.XML"): the
// stall's title and two tabs of 30 cells, what it sells (31) and what its owner wants to buy (32),
// each with a price. Reaching a stall opens it (`PersonalStoreEvent::OpenEntityStore`) and asks the
// server for the lists; double-clicking a good on sale asks for confirmation and then sends the
// purchase, only while the same stall still lists that good at the confirmed price. The server's
// answers fill and update the lists. It closes, forgetting the lists, when the owner no longer runs
// the store, when the player is more than 1100 units (in the ground plane) from it, or by its close
// button. Update, `UiSystemSets::Ui`, in the game.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/personal_store.hpp"
#include "src/components/position.hpp"
#include "src/events/message_box_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "src/events/ui_sound_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/shell/ui_drag_and_drop_system.hpp"
#include "src/ui/shell/ui_window.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/item.hpp"

namespace vosk_client {

inline constexpr float personal_store_distance_limit = 1100.0f;
inline constexpr std::size_t personal_store_list_size = 30;
inline constexpr std::int32_t personal_store_sell_tab = 31;
inline constexpr std::int32_t personal_store_buy_tab = 32;

// A good of the store and its price.
using PersonalStoreEntry = std::optional<std::pair<vosk_game_common::Item, vosk_game_common::Money>>;

struct UiStatePersonalStore {
    DialogWindow window = personal_store_window();
    std::array<PersonalStoreEntry, personal_store_list_size> sell_items{}; // the player may buy these
    std::array<PersonalStoreEntry, personal_store_list_size> buy_items{};  // the owner wants these
    std::int32_t current_tab = personal_store_sell_tab;                    // tabbed pane 30
    std::optional<engine::Entity> owner;                                   // none: closed

    // Everything but the window back to the defaults: closes it and forgets the lists.
    void close();

    [[nodiscard]] static DialogWindow personal_store_window();
};

using PersonalStoreOwnerQuery = engine::Query<engine::Data<const ClientEntity&, const PersonalStore&, const Position&>,
                                              engine::With<PersonalStore>>;
using PersonalStorePlayerQuery = engine::Query<engine::Data<const Position&>, engine::With<PlayerCharacter>>;

// Top-left of cell 0 … 29 from the content origin.
[[nodiscard]] engine::Vec2 personal_store_cell_position(std::size_t cell) noexcept;
// Whether the player stands too far from the stall; heights do not count.
[[nodiscard]] bool personal_store_too_far(const engine::Vec3& player, const engine::Vec3& owner) noexcept;

void ui_personal_store_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStatePersonalStore> state,
                              engine::Write<UiStateDragAndDrop> drag, engine::EventOut<UiSoundEvent> sounds,
                              engine::EventIn<PersonalStoreEvent> store_events, PersonalStoreOwnerQuery owners,
                              PersonalStorePlayerQuery players, PlayerTooltipQuery tooltip_players,
                              engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs,
                              engine::MaybeRead<GameConnection> game_connection, engine::MaybeRead<GameData> game_data,
                              engine::EventOut<MessageBoxEvent> message_boxes);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_personal_store_system)
