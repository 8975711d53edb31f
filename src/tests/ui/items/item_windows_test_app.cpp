/*
 * Builds the world that the item window tests share and drives its windows as a player would. The
 * constructor loads the app with generated game data, spawns a player with a stocked inventory and
 * a banker, and registers both under server ids. The input helpers queue pointer events in
 * ScriptedGuiInput and run frames so that the GUI takes them in, which means that each call also
 * moves the game forward. Other helpers read back what came of it: open popups, tooltips, message
 * box texts, player commands and drawn pixels.
 */
#include "src/tests/ui/items/item_windows_test_app.hpp"

#include <cstdlib>

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include "engine/app/system_config.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/cooldowns.hpp"
#include "src/components/position.hpp"
#include "src/core/app_state.hpp"
#include "src/events/message_box_event.hpp"
#include "src/resources/client_entity_list.hpp"
#include "src/systems/commands/player_command_system.hpp"
#include "src/ui/items/ui_npc_store_system.hpp"
#include "src/ui/items/ui_personal_store_system.hpp"
#include "src/ui/shell/ui_state_windows.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/game/synthetic_game_data.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data/src/client_strings.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace vosk_client::test {

namespace {

namespace gc = vosk_game_common;
using vosk_data::ItemType;

// Tests name the banker by the plain number 9 in their events, so a change here has to be made
// there too.
constexpr std::size_t player_server_id = 7;
constexpr std::size_t banker_server_id = 9;

template <ItemType K>
void add_item(vosk_data::ItemDatabase::Lists& items, std::size_t number, std::string_view name) {
    auto& list = std::get<static_cast<std::size_t>(K)>(items);
    // Records are found by their number as index, so number 1 needs a list of at least two
    // entries. A longer list keeps its size.
    if (list.size() <= number) {
        list.resize(number + 1);
    }
    // A record already at this number is replaced by a fresh one, so prices have to be set after
    // this call.
    auto& record = list[number].emplace();
    record.item_data.id = vosk_data::ItemReference{K, number};
    record.item_data.name = name;
}

// The record has to exist already, from add_item or from the sample tables: the entry is
// dereferenced without a check.
template <ItemType K>
void set_price(vosk_data::ItemDatabase::Lists& items, std::size_t number, std::uint32_t base_price,
               std::uint32_t price_rate, std::uint32_t quality) {
    auto& data = std::get<static_cast<std::size_t>(K)>(items)[number]->item_data;
    data.base_price = base_price;
    data.price_rate = price_rate;
    data.quality = quality;
}

void add_merchant(vosk_data::NpcDatabase& npcs) {
    using vosk_data::ItemReference;
    using vosk_data::NpcStoreTabId;
    npcs.store_tabs[NpcStoreTabId(1)] = {"Weapons",
                                         {{0, ItemReference{ItemType::Weapon, vosk_testing_game::named_weapon_number}},
                                          {1, ItemReference{ItemType::Body, 1}},
                                          {2, ItemReference{ItemType::Weapon, 77}}}};
    // The keys jump from 0 to 5, which leaves a gap between the two goods of this tab.
    npcs.store_tabs[NpcStoreTabId(2)] = {
        "Potions",
        {{0, ItemReference{ItemType::Consumable, vosk_testing_game::named_potion_number}},
         {5, ItemReference{ItemType::Material, 1}}}};
    if (npcs.npcs.size() <= merchant_npc) {
        npcs.npcs.resize(merchant_npc + 1u);
    }
    auto& merchant = npcs.npcs[merchant_npc].emplace();
    merchant.id = vosk_data::NpcId(merchant_npc);
    merchant.name = "Merchant";
    // The four places cover different cases: two tabs filled above, an empty place, and tab 99,
    // which is not added here.
    merchant.store_tabs = {NpcStoreTabId(1), NpcStoreTabId(2), std::nullopt, NpcStoreTabId(99)};
}

// Makes new data on each call, so what one test changes does not reach another. Items, prices and
// the merchant go into the tables before build(); the texts, the decoder and the status effects
// are set on the built GameData.
GameData item_windows_game_data() {
    auto tables = vosk_testing_game::sample_tables();
    add_item<ItemType::Body>(tables.items, 1, "Plate Mail");
    add_item<ItemType::Material>(tables.items, 1, "Arrow");
    add_item<ItemType::Vehicle>(tables.items, 1, "Engine");
    add_item<ItemType::Jewellery>(tables.items, 1, "Ring");
    set_price<ItemType::Weapon>(tables.items, vosk_testing_game::named_weapon_number, 1000, 0, 50);
    set_price<ItemType::Body>(tables.items, 1, 2000, 0, 30);
    set_price<ItemType::Consumable>(tables.items, vosk_testing_game::named_potion_number, 50, 10, 0);
    set_price<ItemType::Material>(tables.items, 1, 4, 0, 0);
    add_merchant(tables.npcs);
    GameData data = tables.build();
    auto texts = std::make_shared<vosk_data::ClientStrings>();
    texts->text_344 = "Storage";
    texts->text_590 = "Premium";
    data.client_strings = std::move(texts);
    // What using a potion reads.
    data.data_decoder = vosk_data_zarn::get_data_decoder();
    std::unordered_map<std::uint16_t, vosk_data::StatusEffectData> effects;
    // The index operator creates the record, so its other fields keep their defaults.
    effects[1].status_effect_type = vosk_data::StatusEffectType::IncreaseHp;
    data.status_effect_database =
        std::make_shared<vosk_data::StatusEffectDatabase>(std::move(effects), vosk_data::StatusEffectId(1), nullptr);
    return data;
}

gc::Item equipment_item(ItemType type, std::size_t number) {
    return gc::Item{gc::EquipmentItem{.item = {type, number}, .durability = 50, .life = 1000}};
}

gc::Item stack(ItemType type, std::size_t number, std::uint32_t quantity) {
    return gc::Item{gc::StackableItem{{type, number}, quantity}};
}

// The message box system takes the boxes' actions out of their events, so the texts are read
// between the store windows and it.
struct StoreMessageBoxes {
    // Grows until take_store_message_boxes empties it.
    std::vector<std::string> texts;
};

void record_store_message_boxes(engine::EventIn<MessageBoxEvent> events, engine::Write<StoreMessageBoxes> seen) {
    for (const MessageBoxEvent& event : events.read()) {
        seen->texts.push_back(event.message);
    }
}

// Gives the window of the popup opened last. ImGui fills in that window only when the popup is
// first drawn, so one that was just asked for still gives null. The app's ImGui context has to be
// current.
const ImGuiWindow* open_popup() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
}

} // namespace

gc::Item sword() {
    return equipment_item(ItemType::Weapon, vosk_testing_game::named_weapon_number);
}
gc::Item potion(std::uint32_t quantity) {
    return stack(ItemType::Consumable, vosk_testing_game::named_potion_number, quantity);
}
gc::Item plate_mail() {
    return equipment_item(ItemType::Body, 1);
}
gc::Item arrows(std::uint32_t quantity) {
    return stack(ItemType::Material, 1, quantity);
}
gc::Item engine_part() {
    return equipment_item(ItemType::Vehicle, 1);
}

// The setup callback runs after the shared systems and resources have been added, so a test can
// build on them.
ItemWindowsApp::ItemWindowsApp(const std::function<void(engine::TestApp&)>& setup)
    : app([&setup](engine::TestApp& a) {
          vosk_testing_game::add_game_message_handling(a, item_windows_game_data(), AppState::Game);
          a.add_systems(engine::Update, engine::system<&player_command_system>());
          a.init_resource<StoreMessageBoxes>();
          a.add_systems(engine::Update, engine::system<&record_store_message_boxes>()
                                            .in_set(UiSystemSets::Ui)
                                            .after(&ui_npc_store_system)
                                            .after(&ui_personal_store_system));
          // Calling an empty std::function throws, so a test that passes none is let through here.
          if (setup) {
              setup(a);
          }
      }) {
    app.load();
    gc::Inventory inventory;
    inventory.equipment.slots[0] = sword();
    inventory.equipment.slots[1] = plate_mail();
    inventory.consumables.slots[0] = potion(5);
    inventory.materials.slots[0] = arrows(50);
    inventory.vehicles.slots[0] = engine_part();
    inventory.money = gc::Money{1234};
    gc::CharacterInfo info;
    info.name = item_windows_player_name;
    engine::World& world = app.world();
    // The player's components are added in two calls. No frame runs between them, so no system
    // sees the player half made.
    player = world.spawn(PlayerCharacter{}, std::move(info), gc::Equipment{}, std::move(inventory), gc::Hotbar{},
                         gc::SkillList{}, gc::Team{2}, Position{engine::Vec3{520000.0f, 520000.0f, 0.0f}}, Cooldowns{});
    world.insert(player, gc::AbilityValues{}, gc::ExperiencePoints{}, gc::HealthPoints{100}, gc::Level{10},
                 gc::ManaPoints{50}, gc::MoveSpeed{}, gc::SkillPoints{}, gc::Stamina{}, gc::StatPoints{},
                 gc::UnionMembership{});
    // 300 and 400 units from the player along the two axes, which makes a distance of 500.
    banker = world.spawn(Position{engine::Vec3{520300.0f, 520400.0f, 0.0f}});
    // Events and server messages name entities by server id, so both have to be listed here before
    // a test can refer to them. The player is also entered as the local one.
    auto& list = *world.resource_mut<ClientEntityList>();
    list.local_player_id = gc::ClientEntityId{player_server_id};
    list.local_player = player;
    list.add(gc::ClientEntityId{player_server_id}, player);
    list.add(gc::ClientEntityId{banker_server_id}, banker);
    app.frames(2);
}

GameData ItemWindowsApp::game_data() {
    return item_windows_game_data();
}

// The window has to be drawn once before ImGui can find it by name, hence the frame between
// opening and moving it. A failed assertion leaves only this method, not the test that called it.
void ItemWindowsApp::open_inventory(engine::Vec2 top_left) {
    app.world().resource_mut<UiStateWindows>()->inventory_open = true;
    app.frame();
    app.gui().activate();
    // ImGui makes the id of a name with ### from the part that starts there, so the two spellings
    // are different windows to it and both are tried.
    ImGuiWindow* window = ImGui::FindWindowByName("Inventory###Inventory");
    if (window == nullptr) {
        window = ImGui::FindWindowByName("Inventory");
    }
    ASSERT_NE(window, nullptr) << "the inventory is drawn";
    ImGui::SetWindowPos(window, ImVec2(top_left.x, top_left.y), ImGuiCond_Always);
    app.frames(2);
}

// Clicks the middle of the second page tab: 12 points to the first tab, 52 on to the next, and 25
// for half of its 50-point face.
void ItemWindowsApp::show_consumables() {
    const engine::Rect inventory = app.window_rect("Inventory");
    ASSERT_GT(inventory.width(), 0.0f) << "the inventory is open";
    app.click(inventory.min + engine::Vec2{12.0f + 52.0f + 25.0f, 266.0f});
    app.frames(2);
}

// Turns a cell's corner inside a window into the screen position of its middle, as cells are 40
// points wide. With the window at (100, 50), the cell at (18, 112) gives (138, 182).
engine::Vec2 ItemWindowsApp::cell(std::string_view window, engine::Vec2 cell_top_left) {
    return app.window_rect(window).min + cell_top_left + engine::Vec2{20.0f, 20.0f};
}

// Presses, moves and releases in separate frames, since ImGui compares the pointer between frames
// to see a drag. The optional callback runs while the button is still held over the target, for
// checks on the drag itself.
void ItemWindowsApp::drag(engine::Vec2 from, engine::Vec2 to, const std::function<void()>& meanwhile) {
    auto& next = app.world().resource_mut<ScriptedGuiInput>()->next;
    app.move(from);
    app.frame();
    next.emplace_back(engine::GuiPointerButton{engine::MouseButton::Left, true});
    app.frame();
    // A short move with the button down, past the 6 points ImGui asks for by default, starts the
    // drag while the pointer is still near its source.
    app.move(from + engine::Vec2{12.0f, 12.0f});
    app.frame();
    app.move(to);
    app.frame();
    if (meanwhile) {
        meanwhile();
        app.frames(2);
    }
    // Looked up again, because frames and the callback have run since the press.
    app.world().resource_mut<ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Left, false});
    app.frames(2);
}

void ItemWindowsApp::double_click(engine::Vec2 at) {
    app.move(at);
    app.frame();
    auto& next = app.world().resource_mut<ScriptedGuiInput>()->next;
    // Both clicks are queued at once and at one spot. Their four changes take four of the frames
    // below, and the fifth lets the windows act on the last.
    for (const bool down : {true, false, true, false}) {
        next.emplace_back(engine::GuiPointerButton{engine::MouseButton::Left, down});
    }
    app.frames(5); // the GUI takes one button change per frame
}

// The press and the release get a frame each, and one more frame follows for the menu to appear.
void ItemWindowsApp::right_click(engine::Vec2 at) {
    app.move(at);
    app.frame();
    app.world().resource_mut<ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Right, true});
    app.frame();
    app.world().resource_mut<ScriptedGuiInput>()->next.emplace_back(
        engine::GuiPointerButton{engine::MouseButton::Right, false});
    app.frames(2);
}

// Finds an entry by its place alone, so count has to be the number of entries the menu really
// shows, at least 1, and index has to be below it.
void ItemWindowsApp::click_menu_entry(std::size_t index, std::size_t count) {
    app.gui().activate();
    const ImGuiWindow* menu = open_popup();
    ASSERT_NE(menu, nullptr) << "a context menu is open";
    // The menu holds only its buttons, 8 points in from its edges and 4 apart.
    const float n = static_cast<float>(count);
    // What is left of the height after both edges and the gaps is shared equally. A menu 64 points
    // high with two entries gives (64 - 16 - 4) / 2 = 22 for each, so entry 1 is clicked at 8 + 11
    // + 26 = 45 below the top.
    const float button_height = (menu->Size.y - 16.0f - (n - 1.0f) * 4.0f) / n;
    const engine::Vec2 at{menu->Pos.x + 8.0f + 6.0f, menu->Pos.y + 8.0f + button_height * 0.5f +
                                                         static_cast<float>(index) * (button_height + 4.0f)};
    app.click(at);
}

bool ItemWindowsApp::menu_open() {
    app.gui().activate();
    return open_popup() != nullptr;
}

// Leaves the pointer at this place, so a later check starts from there. A width of zero is read as
// no tooltip.
bool ItemWindowsApp::tooltip_at(engine::Vec2 at) {
    app.move(at);
    app.frames(2);
    return app.window_rect("__tooltip").width() > 0.0f;
}

// Empties the list as it returns it, so each call gives only the texts recorded since the one
// before.
std::vector<std::string> ItemWindowsApp::take_store_message_boxes() {
    return std::exchange(app.world().resource_mut<StoreMessageBoxes>()->texts, {});
}

// Takes the commands out in the same way, so a test can call this first to drop those of its
// preparations.
std::vector<PlayerCommandEvent> ItemWindowsApp::take_commands() {
    auto& collected = app.world().resource_mut<vosk_testing_game::Collected<PlayerCommandEvent>>()->events;
    return std::exchange(collected, {});
}

// Counts the points of a 40-point cell that have the icon colour, leaving out 2 points at each
// edge, so the result lies between 0 and 36 * 36 = 1296.
int item_icon_pixels(const WindowPixels& pixels, engine::Vec2 top_left) {
    int n = 0;
    for (float y = top_left.y + 2.0f; y < top_left.y + 38.0f; y += 1.0f) {
        for (float x = top_left.x + 2.0f; x < top_left.x + 38.0f; x += 1.0f) {
            const auto c = pixels.at({x, y});
            // The distances of the three channels are added up: (160, 115, 75) is 20 away and
            // counts, (165, 120, 80) is 35 away and does not.
            n += (std::abs(c[0] - 150) + std::abs(c[1] - 110) + std::abs(c[2] - 70)) < 30 ? 1 : 0;
        }
    }
    return n;
}

} // namespace vosk_client::test
