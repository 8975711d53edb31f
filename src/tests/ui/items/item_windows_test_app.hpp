#pragma once

// The fixture of the inventory, hotbar and bank tests: the window fixture with the game's message
// handling and player commands behind it, over a game connection whose two ends the test holds, and
// a player carrying a few items. Scripted pointer input addresses cells by their window and their
// position in it. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "src/events/player_command_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_client::test {

// Items of the data: weapon 1 "Short Sword", consumable 2 "Potion", body 1 "Plate Mail", material 1
// "Arrow", vehicle 1 "Engine", jewellery 1 "Ring". Client texts 344 "Storage" and 590 "Premium".
[[nodiscard]] vosk_game_common::Item sword();
[[nodiscard]] vosk_game_common::Item potion(std::uint32_t quantity);
[[nodiscard]] vosk_game_common::Item plate_mail();
[[nodiscard]] vosk_game_common::Item arrows(std::uint32_t quantity);
[[nodiscard]] vosk_game_common::Item engine_part();

inline constexpr std::string_view item_windows_player_name = "Aria";
// Where the player carries the sword and the potions (`ItemWindowsApp`).
inline const vosk_game_common::ItemSlot sword_slot{
    vosk_game_common::ItemSlot::Inventory{vosk_game_common::InventoryPageType::Equipment, 0}};
inline const vosk_game_common::ItemSlot potion_slot{
    vosk_game_common::ItemSlot::Inventory{vosk_game_common::InventoryPageType::Consumables, 0}};
// The merchant NPC: store tab 1 "Weapons" holds the sword (slot 0), plate mail (1) and a weapon the
// item data lacks (2); tab 2 "Potions" potions (0) and arrows (5); its third tab is absent and its
// fourth names a tab the data lacks. Base prices: sword 1000 (quality 50), plate mail 2000
// (quality 30), potion 50 (price rate 10), arrow 4.
inline constexpr std::uint16_t merchant_npc = 3;

class ItemWindowsApp {
public:
    // The player "Aria" (server id 7) carries the sword in Equipment slot 0, plate mail in slot 1,
    // 5 potions in Consumables slot 0, 50 arrows in Materials slot 0, the engine in Vehicles slot 0
    // and 1234 money, and wears nothing; the banker NPC has server id 9 and stands 500 units away.
    // `setup` runs before the first frame, as in `WindowTestApp`.
    explicit ItemWindowsApp(const std::function<void(engine::TestApp&)>& setup = {});

    // The game data the app runs on.
    [[nodiscard]] static GameData game_data();

    WindowTestApp app;
    testing::SentMessages server{app};
    engine::Entity player;
    engine::Entity banker;

    // Shows the inventory (at (600, 100), clear of the other windows, unless told where) and waits a
    // frame.
    void open_inventory(engine::Vec2 top_left = engine::Vec2{600.0f, 100.0f});
    // Shows the open inventory's Consumables page (by its page tab) and waits two frames.
    void show_consumables();
    // The screen centre of a cell at `cell` (its top-left from the window's content origin).
    [[nodiscard]] engine::Vec2 cell(std::string_view window, engine::Vec2 cell_top_left);
    // Presses on `from`, moves to `to` and releases there. `meanwhile`, when given, runs while the
    // button is still held over `to`, two frames before the release (a server message it sends has
    // reached the windows by then).
    void drag(engine::Vec2 from, engine::Vec2 to, const std::function<void()>& meanwhile = {});
    void double_click(engine::Vec2 at);
    void right_click(engine::Vec2 at);
    // Clicks button `index` (from the top) of the context menu open now, which has `count` buttons.
    void click_menu_entry(std::size_t index, std::size_t count);
    // Whether a context menu is open.
    [[nodiscard]] bool menu_open();
    // Whether a tooltip shows while the pointer rests on `at`.
    [[nodiscard]] bool tooltip_at(engine::Vec2 at);

    // The player commands of every frame so far, and forgets them.
    [[nodiscard]] std::vector<PlayerCommandEvent> take_commands();
    // The texts of the message boxes the store windows asked for since the last call.
    [[nodiscard]] std::vector<std::string> take_store_message_boxes();
    // The messages the client sent since the last call.
    [[nodiscard]] std::vector<vosk_game_common::ClientMessage> take_sent() { return server.take(); }
};

// Pixels of the generated item icons' colour inside the 40-point cell at `top_left`.
[[nodiscard]] int item_icon_pixels(const WindowPixels& pixels, engine::Vec2 top_left);

} // namespace vosk_client::test

namespace vosk_game_common {
// Test failures print messages as their debug text.
inline void PrintTo(const ClientMessage& message, std::ostream* out) {
    *out << fmt::format("{}", message);
}
} // namespace vosk_game_common

namespace vosk_client {
inline void PrintTo(const PlayerCommandEvent& event, std::ostream* out) {
    *out << "PlayerCommandEvent alternative " << event.value.index();
}
} // namespace vosk_client
