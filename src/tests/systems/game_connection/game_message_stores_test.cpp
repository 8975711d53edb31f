// Personal stores, trade lines, NPC store errors and the bank.

#include <gtest/gtest.h>

#include "src/components/bank.hpp"
#include "src/components/personal_store.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/personal_store_event.hpp"
#include "testing/game/game_message_world.hpp"
#include "vosk-game-common/src/inventory.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;
namespace sm = vosk_game_common::server_message;
using Status = gc::PersonalStoreTransactionStatus;
using vosk_game_common::ServerMessage;
using vosk_testing_game::GameMessageWorld;

using vosk_testing_game::named_potions;
using vosk_testing_game::player_id;
// Entity id given to the store owner in the store tests. Id 9 appears in messages but is never
// placed in a world, so it stands for a store this client does not know.
constexpr std::size_t owner_id = 2;

// First cell of the consumables page, the same cell the tests fill and read back directly as
// `consumables.slots[0]`.
const gc::ItemSlot potion_slot{gc::ItemSlot::Inventory{gc::InventoryPageType::Consumables, 0}};

// An equipment item, which unlike the potions is built without a quantity, so its trade line
// carries no "Nx" count.
const gc::Item sword{gc::EquipmentItem{{vosk_data::ItemType::Weapon, vosk_testing_game::named_weapon_number}}};

// Opening adds a `PersonalStore` to the entity with the message's id and closing takes it away.
// The same batch also opens and closes a store for id 9, which must leave the two real entities
// unaffected.
TEST(ServerStores, personal_stores_open_and_close_on_their_owners) {
    GameMessageWorld w;
    const engine::Entity owner = w.place(owner_id);
    // This entity starts with a store, so the close message has something to remove and the final
    // check cannot pass by default.
    const engine::Entity other = w.place(3, PersonalStore{"Old", 1});
    w.apply({ServerMessage{sm::OpenPersonalStore{{owner_id}, -1, "Cheap potions"}},
             ServerMessage{sm::OpenPersonalStore{{9}, 2, "Nobody's"}}, ServerMessage{sm::ClosePersonalStore{{3}}},
             ServerMessage{sm::ClosePersonalStore{{9}}}});
    ASSERT_TRUE(w.get<PersonalStore>(owner));
    EXPECT_EQ(w.get<PersonalStore>(owner)->title, "Cheap potions");
    EXPECT_EQ(w.get<PersonalStore>(owner)->skin, static_cast<std::size_t>(-1)); // sign-extended, kept as written
    EXPECT_FALSE(w.get<PersonalStore>(other));
}

TEST(ServerStores, item_lists_and_transaction_results) {
    // One slot emptied and one filled, so an event must carry both kinds of change, in this order,
    // to compare equal.
    const std::vector<PersonalStoreSlotUpdate> changes{{4, std::nullopt}, {5, named_potions(2)}};
    // One transaction result: `with_changes` decides whether the known store's message carries
    // slot updates, `event` is what the store window should be told, and `lines` is the chat
    // output for a single message.
    struct Case {
        Status status;
        bool with_changes;
        std::optional<PersonalStoreEvent> event;
        std::vector<std::string> lines;
    };
    // The expected events hold the owner's entity handle, which is needed before the per-case
    // worlds exist. The probe world supplies it, and the loop asserts that each new world hands
    // out the same one.
    GameMessageWorld probe;
    const engine::Entity owner = probe.place(owner_id);
    // SoldOut and BoughtFromStore update the sell list, NoMoreNeed and SoldToStore the buy list.
    // Cancelled ignores the changes it came with, SoldOut without changes raises no event, and the
    // two successful trades print no line here.
    const std::vector<Case> cases{
        {Status::Cancelled, true, std::nullopt, {"Transaction failed."}},
        {Status::SoldOut,
         true,
         PersonalStoreEvent{PersonalStoreEvent::UpdateSellList{owner, changes}},
         {"Transaction failed. Item has sold out."}},
        {Status::SoldOut, false, std::nullopt, {"Transaction failed. Item has sold out."}},
        {Status::NoMoreNeed,
         true,
         PersonalStoreEvent{PersonalStoreEvent::UpdateBuyList{owner, changes}},
         {"Transaction failed. Item is no longer wanted."}},
        {Status::BoughtFromStore, true, PersonalStoreEvent{PersonalStoreEvent::UpdateSellList{owner, changes}}, {}},
        {Status::SoldToStore, true, PersonalStoreEvent{PersonalStoreEvent::UpdateBuyList{owner, changes}}, {}},
    };
    for (const Case& c : cases) {
        GameMessageWorld w;
        ASSERT_EQ(w.place(owner_id), owner); // the same first entity in every fresh world
        // Two messages with the same status go out: one for the placed owner and one for unknown
        // id 9, which always carries changes. The second must never produce an event, because
        // there is no entity to attach the changes to.
        w.apply({ServerMessage{sm::PersonalStoreTransaction{
                     c.status, {owner_id}, c.with_changes ? changes : decltype(changes){}}},
                 ServerMessage{sm::PersonalStoreTransaction{c.status, {9}, changes}}});
        std::vector<PersonalStoreEvent> expected;
        if (c.event) {
            expected.push_back(*c.event);
        }
        EXPECT_EQ(w.events<PersonalStoreEvent>(), expected) << vosk_data::enum_name(c.status);
        std::vector<std::string> lines = c.lines;
        lines.insert(lines.end(), c.lines.begin(), c.lines.end()); // the unknown store still gets its line
        EXPECT_EQ(w.system_lines(), lines) << vosk_data::enum_name(c.status);
    }

    GameMessageWorld w;
    const std::vector<gc::PersonalStoreItem> sell{{0, named_potions(3), {30}}};
    const std::vector<gc::PersonalStoreItem> buy{{2, sword, {1000}}};
    // The item list reaches the store window as a single event and prints nothing, while the NPC
    // store error prints a line and raises no personal store event. Comparing both outputs in full
    // covers both halves.
    w.apply({ServerMessage{sm::PersonalStoreItemList{sell, buy}},
             ServerMessage{sm::NpcStoreTransactionError{gc::NpcStoreTransactionError::NpcTooFarAway}}});
    EXPECT_EQ(w.events<PersonalStoreEvent>(),
              (std::vector<PersonalStoreEvent>{PersonalStoreEvent{PersonalStoreEvent::SetItemList{sell, buy}}}));
    EXPECT_EQ(w.system_lines(), std::vector<std::string>{"Store transation failed with error NpcTooFarAway"});
}

// The count is new minus old, so selling part of a stack uses the short form.
TEST(ServerStores, a_trade_describes_its_first_item_and_updates_the_inventory) {
    // One change to the potion slot: `held` is there before, `received` after, and an empty `line`
    // means nothing is printed. `money_after` is the new total, not the price.
    struct Case {
        const char* name;
        std::optional<gc::Item> held;
        std::optional<gc::Item> received;
        std::int64_t money_after;
        std::optional<std::string> line;
    };
    // Money starts at 100, so a total of 250 reads as 150 Dada. Going from 10 to 15 potions is a
    // purchase of 5, and an empty slot counts as none, so receiving 3 there is "3x". When the slot
    // ends up empty the old item is described with its own count, as in "4x Potion". With money
    // unchanged the line still says sold, so the direction comes from the item and not from the
    // price.
    for (const Case& c : {
             Case{"sold 5 of 10", named_potions(10), named_potions(5), 250, "You have sold Potion for 150 Dada."},
             Case{"bought 5 onto 10", named_potions(10), named_potions(15), 50,
                  "You have purchased 5x Potion for 50 Dada."},
             Case{"bought 3 into an empty slot", std::nullopt, named_potions(3), 10,
                  "You have purchased 3x Potion for 90 Dada."},
             Case{"sold a whole stack", named_potions(4), std::nullopt, 180, "You have sold 4x Potion for 80 Dada."},
             Case{"sold a sword", sword, std::nullopt, 1100, "You have sold Short Sword for 1000 Dada."},
             Case{"money unchanged", named_potions(2), named_potions(1), 100, "You have sold Potion for 0 Dada."},
             Case{"nothing there, nothing received", std::nullopt, std::nullopt, 100, std::nullopt},
             Case{"an item the database does not know",
                  gc::Item{gc::StackableItem{{vosk_data::ItemType::Material, 77}, 1}}, std::nullopt, 120, std::nullopt},
         }) {
        GameMessageWorld w;
        gc::Inventory inventory;
        inventory.money = {100};
        inventory.consumables.slots[0] = c.held;
        const engine::Entity player = w.place_player(player_id, inventory);
        // The sword in the second entry changes the materials page but never shows up in the text,
        // since the line describes the first entry alone.
        w.apply({ServerMessage{sm::PersonalStoreTransactionUpdateInventory{
            {c.money_after},
            {{potion_slot, c.received},
             {gc::ItemSlot{gc::ItemSlot::Inventory{gc::InventoryPageType::Materials, 1}}, sword}}}}});
        EXPECT_EQ(w.system_lines(), c.line ? std::vector<std::string>{*c.line} : std::vector<std::string>{}) << c.name;
        const gc::Inventory& after = *w.get<gc::Inventory>(player);
        // The inventory must take the new state even in the cases without a line: an unknown item
        // or an empty first change silences the text, not the update.
        EXPECT_EQ(after.money.value, c.money_after) << c.name;
        EXPECT_EQ(after.consumables.slots[0], c.received) << c.name;
        EXPECT_EQ(after.materials.slots[1], sword) << c.name;
    }
}

// Each trade of a frame is told against what the trades before it left.
TEST(ServerStores, trades_of_one_frame_each_describe_their_own_change) {
    GameMessageWorld w;
    gc::Inventory inventory;
    inventory.money = {100};
    inventory.consumables.slots[0] = named_potions(10);
    const engine::Entity player = w.place_player(player_id, inventory);
    // From 100 to 190 is 90 Dada, from 190 to 250 is 60, and from 250 down to 50 is 200, with
    // potions going 10, 7, 5, 9. Measured against the frame's start instead, the last trade would
    // be 10 to 9 potions and read as a sale for 50.
    w.apply({ServerMessage{sm::PersonalStoreTransactionUpdateInventory{{190}, {{potion_slot, named_potions(7)}}}},
             ServerMessage{sm::PersonalStoreTransactionUpdateInventory{{250}, {{potion_slot, named_potions(5)}}}},
             ServerMessage{sm::PersonalStoreTransactionUpdateInventory{{50}, {{potion_slot, named_potions(9)}}}}});
    EXPECT_EQ(w.system_lines(),
              (std::vector<std::string>{"You have sold Potion for 90 Dada.", "You have sold Potion for 60 Dada.",
                                        "You have purchased 4x Potion for 200 Dada."}));
    EXPECT_EQ(w.get<gc::Inventory>(player)->money.value, 50);
    EXPECT_EQ(w.get<gc::Inventory>(player)->consumables.slots[0], named_potions(9));
}

// The bank has at least 160 slots; an index beyond that stretches it to index plus one, so 160
// gives 161 and 200 gives 201. The last case lists 200 before 7, so a smaller index that follows
// must not shrink it again.
TEST(ServerBank, set_items_builds_160_slots_and_grows_for_larger_indexes) {
    struct Case {
        std::vector<std::pair<std::uint8_t, std::optional<gc::Item>>> items;
        std::size_t size;
    };
    for (const Case& c : {Case{{}, 160}, Case{{{3, sword}}, 160}, Case{{{160, sword}}, 161},
                          Case{{{200, sword}, {7, named_potions(2)}}, 201}}) {
        GameMessageWorld w;
        // The old bank holds a sword in slot 0, which none of the cases sends. Finding that slot
        // empty afterwards shows that the contents are replaced, not merged.
        const engine::Entity player = w.place_player(player_id, Bank{{sword}});
        w.apply({ServerMessage{sm::BankSetItems{c.items}}});
        const Bank& bank = *w.get<Bank>(player);
        ASSERT_EQ(bank.slots.size(), c.size);
        std::vector<std::optional<gc::Item>> expected(c.size);
        for (const auto& [index, item] : c.items) {
            expected[index] = item;
        }
        EXPECT_EQ(bank.slots, expected);
        // The bank window is asked to show once per message, even when the item list is empty.
        EXPECT_EQ(w.events<BankEvent>(), std::vector<BankEvent>{BankEvent{BankEvent::Show{}}});
    }
}

TEST(ServerBank, updates_and_transactions) {
    GameMessageWorld w;
    gc::Inventory inventory;
    inventory.money = {500};
    inventory.consumables.slots[0] = named_potions(9);
    const engine::Entity player = w.place_player(player_id, inventory, Bank{std::vector<std::optional<gc::Item>>(160)});
    // Index 170 in the update grows the bank from 160 to 171 slots. The last transaction then
    // names index 171, one past the end: its bank half is dropped while its inventory half still
    // applies. Its missing money value leaves the 450 set by the transaction before it.
    w.apply({ServerMessage{sm::BankOpen{}}, ServerMessage{sm::BankUpdateItems{{{2, sword}, {170, named_potions(1)}}}},
             ServerMessage{sm::BankTransaction{potion_slot, named_potions(4), gc::Money{450}, 5, named_potions(5)}},
             ServerMessage{sm::BankTransaction{potion_slot, named_potions(3), std::nullopt, 171, sword}}});
    const Bank& bank = *w.get<Bank>(player);
    ASSERT_EQ(bank.slots.size(), 171u); // grown by the update, not by the transaction
    EXPECT_EQ(bank.slots[2], sword);
    EXPECT_EQ(bank.slots[170], named_potions(1));
    EXPECT_EQ(bank.slots[5], named_potions(5));
    EXPECT_EQ(w.get<gc::Inventory>(player)->consumables.slots[0], named_potions(3));
    EXPECT_EQ(w.get<gc::Inventory>(player)->money.value, 450);
    // One Show for the whole batch: item updates and transactions change the contents without
    // asking for the window again.
    EXPECT_EQ(w.events<BankEvent>(), std::vector<BankEvent>{BankEvent{BankEvent::Show{}}});

    // Before any bank contents, updates and the bank side of a transaction change nothing.
    GameMessageWorld fresh;
    // This player has an inventory but no `Bank`, so the two halves of a transaction can be told
    // apart.
    const engine::Entity bankless = fresh.place_player(player_id, inventory);
    fresh.apply({ServerMessage{sm::BankUpdateItems{{{2, sword}}}},
                 ServerMessage{sm::BankTransaction{potion_slot, std::nullopt, std::nullopt, 0, sword}}});
    // Neither message may create a `Bank`, since a partial one would look like loaded contents.
    // The inventory half does not depend on it, so the potion slot is still emptied.
    EXPECT_FALSE(fresh.get<Bank>(bankless));
    EXPECT_EQ(fresh.get<gc::Inventory>(bankless)->consumables.slots[0], std::nullopt);
}

} // namespace
} // namespace vosk_client
