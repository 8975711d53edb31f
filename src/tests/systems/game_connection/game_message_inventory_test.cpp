// Inventory, money, rewards and chat from the server: the player's items and money, the chat lines
// and the pick-up events each message leaves.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "src/components/client_entity.hpp"
#include "src/events/player_command_event.hpp"
#include "testing/game/game_message_world.hpp"
#include "testing/game/game_messages.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using vosk_data::AmmoIndex;
using vosk_data::EquipmentIndex;
using vosk_data::VehiclePartIndex;
using vosk_game_common::ServerMessage;
using vosk_testing_game::GameMessageWorld;

using vosk_testing_game::player_id;
// Differs from the player's id, so local chat is tested with somebody else speaking.
constexpr std::size_t speaker_id = 2;
// The two ends of the money range, used to build sums that just fit or just overflow.
constexpr std::int64_t max_money = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t min_money = std::numeric_limits<std::int64_t>::min();

// The last value is the item's life, 400, which the item life test relies on as its unchanged
// value.
const gc::EquipmentItem inventory_sword{
    {vosk_data::ItemType::Weapon, vosk_testing_game::named_weapon_number}, 0, 50, 400};
const gc::StackableItem inventory_potions{{vosk_data::ItemType::Consumable, vosk_testing_game::named_potion_number}, 3};
// An item number the sample database has no entry for, which makes it storable but impossible to
// name in a chat line.
const gc::StackableItem unnamed{{vosk_data::ItemType::Material, 77}, 2};

// Does no range check, so the tests can also name slots past the end of a page, such as 30 or 31.
gc::ItemSlot page_slot(gc::InventoryPageType page, std::size_t index) {
    return gc::ItemSlot{gc::ItemSlot::Inventory{page, index}};
}
gc::ItemSlot worn(EquipmentIndex index) {
    return gc::ItemSlot{gc::ItemSlot::Equipment{index}};
}

// Turns an enum index into an array position. The auto parameter lets one helper serve the
// equipment, ammo and vehicle part enums.
std::size_t at(auto index) {
    return static_cast<std::size_t>(index);
}

// Keeps together the two components a player carries, which place_player takes as separate
// arguments.
struct Carried {
    gc::Inventory inventory;
    gc::Equipment equipment;
};

// A sword worn and one in the first equipment-page slot, potions in ammo and vehicle slots, 100 Dada.
Carried carried() {
    Carried c;
    c.inventory.money = {100};
    c.inventory.equipment.slots[0] = gc::Item{inventory_sword};
    c.equipment.equipped_items[at(EquipmentIndex::Weapon)] = inventory_sword;
    c.equipment.equipped_vehicle[at(VehiclePartIndex::Body)] = inventory_sword;
    c.equipment.equipped_ammo[at(AmmoIndex::Arrow)] = inventory_potions;
    return c;
}

// One message mixes slots that must be written, emptied and skipped, so it also shows that a bad
// entry does not stop the entries after it.
TEST(ServerInventory, update_inventory_writes_page_slots_equipment_and_money) {
    GameMessageWorld w;
    const Carried before = carried();
    const engine::Entity player = w.place_player(player_id, before.inventory, before.equipment);
    w.apply({ServerMessage{sm::UpdateInventory{
        {{page_slot(gc::InventoryPageType::Materials, 4), gc::Item{inventory_sword}},     // any item into any page
         {page_slot(gc::InventoryPageType::Equipment, 0), std::nullopt},                  // emptied
         {page_slot(gc::InventoryPageType::Equipment, 30), gc::Item{inventory_potions}},  // past the page: skipped
         {worn(EquipmentIndex::Weapon), std::nullopt},                                    // emptied
         {worn(EquipmentIndex::Head), gc::Item{inventory_potions}},                       // wrong kind: emptied
         {gc::ItemSlot{gc::ItemSlot::Ammo{AmmoIndex::Arrow}}, gc::Item{inventory_sword}}, // wrong kind: emptied
         {gc::ItemSlot{gc::ItemSlot::Ammo{AmmoIndex::Bullet}}, gc::Item{inventory_potions}},
         {gc::ItemSlot{gc::ItemSlot::Vehicle{VehiclePartIndex::Engine}}, gc::Item{inventory_sword}}},
        gc::Money{250}}}});

    // The expectation starts from the carried state and gets only the changes that should land, so
    // the comparison also covers every untouched slot. The entry for slot 30 has no line here
    // because it must leave no trace.
    gc::Inventory inventory = before.inventory;
    inventory.materials.slots[4] = gc::Item{inventory_sword};
    inventory.equipment.slots[0].reset();
    // The amount replaces the old one: 100 becomes 250, not 350.
    inventory.money = {250};
    EXPECT_EQ(*w.get<gc::Inventory>(player), inventory);
    // The arrow slot held potions and was sent a sword, so it ends up empty instead of keeping the
    // potions. The head slot was empty before and stays so, which is why it needs no line. The
    // sword in the vehicle body slot was not named and remains.
    gc::Equipment equipment = before.equipment;
    equipment.equipped_items[at(EquipmentIndex::Weapon)].reset();
    equipment.equipped_ammo[at(AmmoIndex::Arrow)].reset();
    equipment.equipped_ammo[at(AmmoIndex::Bullet)] = inventory_potions;
    equipment.equipped_vehicle[at(VehiclePartIndex::Engine)] = inventory_sword;
    EXPECT_EQ(*w.get<gc::Equipment>(player), equipment);

    // Only the money, and a player without the components.
    w.apply({ServerMessage{sm::UpdateInventory{{}, gc::Money{7}}}, ServerMessage{sm::UpdateMoney{{9}}}});
    // Both messages set the total, in order: 250 becomes 7 and then 9. An update without slots
    // still carries its money.
    inventory.money = {9};
    EXPECT_EQ(*w.get<gc::Inventory>(player), inventory);
    GameMessageWorld bare;
    bare.place_player(player_id);
    // No expectation follows: the test passes if the message is applied without touching
    // components the player does not have.
    bare.apply({ServerMessage{sm::UpdateInventory{{{worn(EquipmentIndex::Weapon), std::nullopt}}, gc::Money{7}}}});
}

// Every row sends life 7 to one slot. The three numbers are the lives expected afterwards for the
// sword in the inventory, the worn sword and the vehicle part, where 400 means untouched.
TEST(ServerInventory, item_life_changes_only_equipment_items) {
    struct Case {
        const char* name;
        gc::ItemSlot slot;
        std::uint16_t carried_life;
        std::uint16_t worn_life;
        std::uint16_t vehicle_life;
    };
    // The first three rows each change exactly one of the three swords, which shows that the slot
    // kinds are not mixed up. The other four name something without a life to change: an empty
    // slot, ammo, a stack, or a slot beyond the page.
    for (const Case& c : {
             Case{"an inventory slot", page_slot(gc::InventoryPageType::Equipment, 0), 7, 400, 400},
             Case{"a worn item", worn(EquipmentIndex::Weapon), 400, 7, 400},
             Case{"a vehicle part", gc::ItemSlot{gc::ItemSlot::Vehicle{VehiclePartIndex::Body}}, 400, 400, 7},
             Case{"an empty worn slot", worn(EquipmentIndex::Head), 400, 400, 400},
             Case{"an ammo slot", gc::ItemSlot{gc::ItemSlot::Ammo{AmmoIndex::Arrow}}, 400, 400, 400},
             Case{"a stack", page_slot(gc::InventoryPageType::Consumables, 0), 400, 400, 400},
             Case{"past the page", page_slot(gc::InventoryPageType::Equipment, 31), 400, 400, 400},
         }) {
        GameMessageWorld w;
        Carried before = carried();
        // Fills the slot named by the stack row, so that row meets a real stack and not just an
        // empty slot.
        before.inventory.consumables.slots[0] = gc::Item{inventory_potions};
        const engine::Entity player = w.place_player(player_id, before.inventory, before.equipment);
        w.apply({ServerMessage{sm::UpdateItemLife{c.slot, 7}}});
        const auto& inventory = *w.get<gc::Inventory>(player);
        const auto& equipment = *w.get<gc::Equipment>(player);
        // std::get throws if the slot holds another kind of item, so this also checks that the
        // sword is still an equipment item.
        EXPECT_EQ(std::get<gc::EquipmentItem>(inventory.equipment.slots[0]->value).life, c.carried_life) << c.name;
        EXPECT_EQ(equipment.equipped_items[at(EquipmentIndex::Weapon)]->life, c.worn_life) << c.name;
        EXPECT_EQ(equipment.equipped_vehicle[at(VehiclePartIndex::Body)]->life, c.vehicle_life) << c.name;
        // Stacks are compared whole, since neither their kind nor their quantity may change.
        EXPECT_EQ(inventory.consumables.slots[0], gc::Item{inventory_potions}) << c.name;
        EXPECT_EQ(equipment.equipped_ammo[at(AmmoIndex::Arrow)], inventory_potions) << c.name;
    }
}

TEST(ServerInventory, rewards_show_their_lines_and_fill_page_slots) {
    GameMessageWorld w;
    // The player has an inventory but no equipment component, so the reward aimed at a worn slot
    // has nowhere to be stored.
    const engine::Entity player = w.place_player(player_id, gc::Inventory{});
    // The four items cover a named item in a valid slot, an unnamed one, one for a worn slot, and
    // one past the end of its page. Money of 0 and 40 follows.
    w.apply(
        {ServerMessage{sm::RewardItems{{{page_slot(gc::InventoryPageType::Consumables, 2), gc::Item{inventory_potions}},
                                        {page_slot(gc::InventoryPageType::Materials, 0), gc::Item{unnamed}},
                                        {worn(EquipmentIndex::Weapon), gc::Item{inventory_sword}},
                                        {page_slot(gc::InventoryPageType::Equipment, 30), gc::Item{inventory_sword}}}}},
         ServerMessage{sm::RewardMoney{{0}}}, ServerMessage{sm::RewardMoney{{40}}}});
    // An item the database does not know is stored without a line; a worn slot shows a line only.
    EXPECT_EQ(w.system_lines(), (std::vector<std::string>{"You have earned Potion.", "You have earned Short Sword.",
                                                          "You have earned Short Sword.", "You have earned 0 Dada.",
                                                          "You have earned 40 Dada."}));
    // Two of the four items are stored. The two sword lines come from the worn slot and from slot
    // 30, neither of which puts a sword in the inventory. The zero reward also shows its line, and
    // the money ends at 0 + 0 + 40 = 40.
    gc::Inventory expected;
    expected.consumables.slots[2] = gc::Item{inventory_potions};
    expected.materials.slots[0] = gc::Item{unnamed};
    expected.money = {40};
    EXPECT_EQ(*w.get<gc::Inventory>(player), expected);
}

// A sum past the top keeps the money; past the bottom gives the bottom; the line shows either way.
TEST(ServerInventory, reward_money_at_the_ends_of_the_range) {
    struct Case {
        std::int64_t money;
        std::int64_t reward;
        std::int64_t expected;
    };
    // With the top at max, max - 5 plus 10 would pass it by 5 and is refused, while max - 5 plus 5
    // lands exactly on it and is accepted. At the bottom, min + 5 minus 10 is held at min. The
    // last row shows ordinary negative sums working: -20 - 30 = -50.
    for (const Case& c : {Case{max_money - 5, 10, max_money - 5}, Case{max_money - 5, 5, max_money},
                          Case{min_money + 5, -10, min_money}, Case{-20, -30, -50}}) {
        GameMessageWorld w;
        gc::Inventory inventory;
        inventory.money = {c.money};
        const engine::Entity player = w.place_player(player_id, inventory);
        w.apply({ServerMessage{sm::RewardMoney{{c.reward}}}});
        EXPECT_EQ(w.get<gc::Inventory>(player)->money.value, c.expected) << c.money << " + " << c.reward;
        // The line repeats the reward as it was sent, not the change that took effect, so a
        // refused 10 still reads as 10 and a negative reward keeps its sign.
        EXPECT_EQ(w.system_lines(), std::vector<std::string>{fmt::format("You have earned {} Dada.", c.reward)});
    }
}

// The first batch covers the successful pick-ups and each of the three errors. The second covers a
// sum and a slot that do not fit.
TEST(ServerInventory, pick_up_results_and_errors) {
    GameMessageWorld w;
    const engine::Entity player = w.place_player(player_id, gc::Inventory{});
    const gc::ItemSlot slot = page_slot(gc::InventoryPageType::Consumables, 1);
    w.apply({ServerMessage{sm::PickupDropItem{{5}, slot, gc::Item{inventory_potions}}},
             ServerMessage{sm::PickupDropMoney{{5}, {75}}},
             ServerMessage{sm::PickupDropError{{5}, gc::PickupItemDropError::NotExist}},
             ServerMessage{sm::PickupDropError{{5}, gc::PickupItemDropError::NoPermission}},
             ServerMessage{sm::PickupDropError{{5}, gc::PickupItemDropError::InventoryFull}}});
    // Two events for two successes: the errors raise none. The events name the player and what was
    // gained, in message order.
    EXPECT_EQ(
        w.events<PlayerCommandEvent>(),
        (std::vector<PlayerCommandEvent>{{PlayerCommandEvent::PickedUpItem{slot, player, gc::Item{inventory_potions}}},
                                         {PlayerCommandEvent::PickedUpMoney{{75}, player}}}));
    // Three errors give two lines, because NotExist is passed over silently.
    EXPECT_EQ(w.system_lines(), (std::vector<std::string>{"Cannot pickup item, it does not belong to you.",
                                                          "Cannot pickup item, inventory full."}));
    // Stored here, in message order; the player command handling only announces it.
    gc::Inventory expected;
    // The potions go into the slot the server named, 1, and not into the first free one, 0.
    expected.consumables.slots[1] = gc::Item{inventory_potions};
    expected.money = {75};
    EXPECT_EQ(*w.get<gc::Inventory>(player), expected);

    // The money is first set to max - 10, so adding 11 goes past the top by one, the smallest
    // overflow there is.
    w.apply({ServerMessage{sm::UpdateMoney{{max_money - 10}}}, ServerMessage{sm::PickupDropMoney{{5}, {11}}},
             ServerMessage{sm::PickupDropItem{
                 {5}, page_slot(gc::InventoryPageType::Consumables, 30), gc::Item{inventory_potions}}}});
    // The rest of the expectation is carried over from the first batch, so the potions in slot 1
    // must also survive the refused pick-up into slot 30.
    expected.money = {max_money - 10};
    EXPECT_EQ(*w.get<gc::Inventory>(player), expected)
        << "an overflowing sum leaves the money as it was; a slot past the page is not stored";
}

// Without a player only the pick-up errors show.
TEST(ServerInventory, player_messages_without_a_player_are_dropped) {
    // No player is placed, so items and money have no inventory to go to.
    GameMessageWorld w;
    w.apply({ServerMessage{sm::PickupDropItem{
                 {5}, page_slot(gc::InventoryPageType::Consumables, 1), gc::Item{inventory_potions}}},
             ServerMessage{sm::PickupDropMoney{{5}, {75}}},
             ServerMessage{sm::RewardItems{{{worn(EquipmentIndex::Weapon), gc::Item{inventory_sword}}}}},
             ServerMessage{sm::RewardMoney{{3}}}, ServerMessage{sm::UpdateMoney{{3}}},
             ServerMessage{sm::PickupDropError{{5}, gc::PickupItemDropError::InventoryFull}}});
    // The pick-ups must not raise events either, since those name the player entity.
    EXPECT_TRUE(w.events<PlayerCommandEvent>().empty());
    // The two rewards show no line here, unlike with a player. The error line needs nothing from
    // the player and still appears.
    EXPECT_EQ(w.system_lines(), std::vector<std::string>{"Cannot pickup item, inventory full."});
}

// Local talk follows every other line of its frame; a speaker without a name or entity says nothing.
TEST(ServerChat, each_kind_becomes_its_line_and_local_talk_comes_last) {
    GameMessageWorld w;
    w.place(speaker_id, ClientEntityName{"Talker"});
    // This entity exists but has no name, while id 9 below is never placed at all. The two cover
    // both ways a speaker can go unnamed.
    w.place(3);
    w.apply({ServerMessage{sm::LocalChat{{speaker_id}, "hello"}}, ServerMessage{sm::LocalChat{{3}, "nameless"}},
             ServerMessage{sm::LocalChat{{9}, "nobody"}}, ServerMessage{sm::ShoutChat{"Crier", "HEAR YE"}},
             ServerMessage{sm::AnnounceChat{std::nullopt, "Server restarts soon"}},
             ServerMessage{sm::AnnounceChat{"GM", ""}}, ServerMessage{sm::Whisper{"Friend", "psst"}},
             ServerMessage{sm::LocalChat{{speaker_id}, ""}}});
    // Eight messages give six events. The first message sent, the local hello, comes out after all
    // shouts, announcements and whispers, and the two local lines keep their order among
    // themselves. Empty text is passed on, both for an announcement and for local talk.
    EXPECT_EQ(w.events<ChatboxEvent>(), (std::vector<ChatboxEvent>{
                                            {ChatboxEvent::Shout{"Crier", "HEAR YE"}},
                                            {ChatboxEvent::Announce{std::nullopt, "Server restarts soon"}},
                                            {ChatboxEvent::Announce{"GM", ""}},
                                            {ChatboxEvent::Whisper{"Friend", "psst"}},
                                            {ChatboxEvent::Say{"Talker", "hello"}},
                                            {ChatboxEvent::Say{"Talker", ""}},
                                        }));
}

// The speaker is named when the step runs: a spawn earlier in the same frame has named it.
TEST(ServerChat, local_talk_takes_the_name_given_earlier_in_the_same_frame) {
    GameMessageWorld w;
    // The speaker does not exist before this batch. Looking up the name before the spawn has taken
    // effect would find nobody, and the line would be dropped like that of an unknown id.
    w.apply({ServerMessage{vosk_testing_game::other_character(speaker_id, "Visitor")},
             ServerMessage{sm::LocalChat{{speaker_id}, "hi"}}});
    EXPECT_EQ(w.events<ChatboxEvent>(), (std::vector<ChatboxEvent>{{ChatboxEvent::Say{"Visitor", "hi"}}}));
}

} // namespace
} // namespace vosk_client
