// Personal stores, NPC store errors and the bank.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "src/components/bank.hpp"
#include "src/components/personal_store.hpp"
#include "src/events/bank_event.hpp"
#include "src/systems/game_connection/game_message_handlers.hpp"
#include "src/systems/game_connection/game_message_inventory.hpp"
#include "vosk-game-common/src/inventory.hpp"

namespace vosk_client {
namespace {

namespace gc = vosk_game_common;

// The bank starts with this many slots and grows to hold any slot the server names.
constexpr std::size_t bank_initial_slot_count = 160;

// The item a trade moved and how many: the first update against what its inventory slot holds now.
struct TradedItem {
    gc::Item item;
    // Signed and wider than an item quantity, so that it can hold the difference of two
    // quantities.
    std::int64_t count = 0;
};

// Must be called while the inventory still has its state from before the trade, because it
// compares that state with the message. Updates after the first one are not looked at.
std::optional<TradedItem> traded_item(gc::Inventory& inventory, const ItemSlotUpdates& items) {
    if (items.empty()) {
        return std::nullopt;
    }
    const auto& [slot, received] = items.front();
    const std::optional<gc::Item>* held = inventory.slot_at(slot);
    // A slot that does not exist is treated like an empty one.
    const std::optional<gc::Item> old = held != nullptr ? *held : std::nullopt;
    if (!received) {
        // The slot is being emptied, so the whole stack held until now was moved. If it was empty
        // already, nothing was traded.
        return old ? std::optional(TradedItem{*old, old->quantity()}) : std::nullopt;
    }
    if (!old) {
        // The slot was empty, so everything received is new.
        return TradedItem{*received, received->quantity()};
    }
    // Both sides are widened before subtracting, so the difference cannot wrap. Holding 10 and
    // receiving 15 gives 5.
    return TradedItem{*old, std::int64_t{received->quantity()} - std::int64_t{old->quantity()}};
}

// "You have sold 3x Potion for 90 Dada.": the verb follows the player's money change.
std::optional<std::string> trade_line(engine::EntityWorld& world, const ItemSlotUpdates& items, gc::Money money) {
    auto* inventory = world.get_mut<gc::Inventory>();
    const auto* game_data = world.world().resource<GameData>();
    const auto traded = inventory != nullptr ? traded_item(*inventory, items) : std::nullopt;
    const auto name = traded && game_data != nullptr ? item_name(*game_data, traded->item) : std::nullopt;
    // Any missing piece, be it inventory, game data, a traded item or its name, means no line. A
    // name also proves that the inventory was found, which is why it is used below without another
    // check.
    if (!name) {
        return std::nullopt;
    }
    // The magnitude of the difference of two 64-bit amounts fits 64 unsigned bits, not signed ones.
    const auto now = static_cast<std::uint64_t>(inventory->money.value);
    const auto after = static_cast<std::uint64_t>(money.value);
    // The new amount is not yet in the inventory, so a lower one means the player paid. An
    // unchanged amount counts as sold, at a price of 0.
    const bool purchased = money.value < inventory->money.value;
    // The smaller amount is taken from the larger, so the unsigned result never wraps. Going from
    // 500 to 410 is a purchase for 90, and from 410 to 500 a sale for 90.
    const std::uint64_t price = purchased ? now - after : after - now;
    const std::string_view verb = purchased ? "purchased" : "sold";
    if (traded->count < 2) {
        return fmt::format("You have {} {} for {} Dada.", verb, *name, price);
    }
    return fmt::format("You have {} {}x {} for {} Dada.", verb, traded->count, *name, price);
}

// Slots past the end first extend the list with empty slots.
void set_bank_slots(std::vector<std::optional<gc::Item>>& slots,
                    std::vector<std::pair<std::uint8_t, std::optional<gc::Item>>> items) {
    // The list is taken by value, so its items can be moved into the slots. An update without an
    // item empties its slot.
    for (auto& [index, item] : items) {
        if (index >= slots.size()) {
            // Index 200 in a list of 160 slots extends it to 201. The index has 8 bits, so this
            // cannot grow the list past 256 slots.
            slots.resize(std::size_t{index} + 1);
        }
        slots[index] = std::move(item);
    }
}

// Gives a line for the failures and nothing for a completed trade, whose line is made by
// trade_line when the inventory update arrives. The views point at string literals and stay valid.
std::optional<std::string_view> transaction_line(gc::PersonalStoreTransactionStatus status) {
    switch (status) {
    case gc::PersonalStoreTransactionStatus::Cancelled:
        return "Transaction failed.";
    case gc::PersonalStoreTransactionStatus::SoldOut:
        return "Transaction failed. Item has sold out.";
    case gc::PersonalStoreTransactionStatus::NoMoreNeed:
        return "Transaction failed. Item is no longer wanted.";
    case gc::PersonalStoreTransactionStatus::BoughtFromStore:
    case gc::PersonalStoreTransactionStatus::SoldToStore:
        break;
    }
    return std::nullopt;
}

} // namespace

void handle(GameMessageContext& context, sm::OpenPersonalStore message) {
    if (const auto entity = context.resolve(message.entity_id)) {
        // The skin is sign-extended; model numbers are range-checked where they are used.
        context.commands.entity(*entity).insert(
            PersonalStore{std::move(message.title), static_cast<std::size_t>(std::int64_t{message.skin})});
    }
}

void handle(GameMessageContext& context, sm::ClosePersonalStore message) {
    // A store whose owner is not in view has no component to remove, so the message is ignored.
    if (const auto entity = context.resolve(message.entity_id)) {
        context.commands.entity(*entity).remove<PersonalStore>();
    }
}

void handle(GameMessageContext& context, sm::PersonalStoreItemList message) {
    context.personal_store_events.send(PersonalStoreEvent{
        PersonalStoreEvent::SetItemList{std::move(message.sell_items), std::move(message.buy_items)}});
}

void handle(GameMessageContext& context, sm::PersonalStoreTransaction message) {
    using Status = gc::PersonalStoreTransactionStatus;
    // An empty update is treated like an unknown store: no list event is sent, but the status line
    // further down still is.
    const auto store = message.update_store.empty() ? std::nullopt : context.resolve(message.store_entity_id);
    // These two statuses concern what the store sells, the two in the other branch what it wants
    // to buy. The list is moved in one branch at most.
    if (store && (message.status == Status::SoldOut || message.status == Status::BoughtFromStore)) {
        context.personal_store_events.send(
            PersonalStoreEvent{PersonalStoreEvent::UpdateSellList{*store, std::move(message.update_store)}});
    } else if (store && (message.status == Status::NoMoreNeed || message.status == Status::SoldToStore)) {
        context.personal_store_events.send(
            PersonalStoreEvent{PersonalStoreEvent::UpdateBuyList{*store, std::move(message.update_store)}});
    }
    if (const auto line = transaction_line(message.status)) {
        context.system_line(std::string(*line));
    }
}

void handle(GameMessageContext& context, sm::PersonalStoreTransactionUpdateInventory message) {
    context.player_step([items = std::move(message.items), money = message.money](engine::EntityWorld& world) mutable {
        // Has to come before the update below: the line is worked out from the difference between
        // the message and the old inventory and money. Once they are updated, that difference is
        // gone.
        if (auto line = trade_line(world, items, money)) {
            send_system_line(world.world(), std::move(*line));
        }
        // Runs whether or not there was a line to send. The items are moved out here, after their
        // last other use.
        update_inventory_and_money(world, std::move(items), money);
    });
}

void handle(GameMessageContext& context, sm::NpcStoreTransactionError message) {
    context.system_line(fmt::format("Store transation failed with error {}", message.error));
}

void handle(GameMessageContext& context, sm::BankOpen) {
    // Needs no player entity and leaves the stored bank contents as they are.
    context.commands.add([](engine::World& world) { send_event(world, BankEvent{BankEvent::Show{}}); });
}

void handle(GameMessageContext& context, sm::BankSetItems message) {
    if (!context.player()) {
        return;
    }
    // Starts from empty slots each time, so a slot the message does not name ends up empty instead
    // of keeping an earlier item.
    Bank bank{std::vector<std::optional<gc::Item>>(bank_initial_slot_count)};
    set_bank_slots(bank.slots, std::move(message.items));
    context.player_step([bank = std::move(bank)](engine::EntityWorld& world) mutable {
        // The bank is stored before the event is sent, so it is already in place for whoever
        // handles the event.
        world.insert(std::move(bank));
        send_event(world.world(), BankEvent{BankEvent::Show{}});
    });
}

void handle(GameMessageContext& context, sm::BankUpdateItems message) {
    context.player_step([items = std::move(message.items)](engine::EntityWorld& world) mutable {
        // Changes the named slots and keeps the others, unlike BankSetItems. Without a bank
        // component the update is dropped, and no event is sent to show the bank.
        if (auto* bank = world.get_mut<Bank>()) {
            set_bank_slots(bank->slots, std::move(items));
        }
    });
}

// The bank does not grow here: a slot past its end is ignored.
void handle(GameMessageContext& context, sm::BankTransaction message) {
    // The inventory slot, the money and the bank slot are applied one by one. A missing part skips
    // its own change and does not stop the others.
    context.player_step([message = std::move(message)](engine::EntityWorld& world) {
        if (auto* inventory = world.get_mut<gc::Inventory>()) {
            if (auto* slot = inventory->slot_at(message.inventory_item_slot)) {
                *slot = message.inventory_item;
            }
            // The money is optional in the message, and without it the player's amount is kept.
            if (message.inventory_money) {
                inventory->money = *message.inventory_money;
            }
        }
        auto* bank = world.get_mut<Bank>();
        if (bank != nullptr && message.bank_slot < bank->slots.size()) {
            bank->slots[message.bank_slot] = message.bank_item;
        }
    });
}

} // namespace vosk_client
