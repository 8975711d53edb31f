#pragma once

// Requests to the personal-store window: open a character's store, show the browsed store's lists,
// buy from it, and apply the changes a trade made to a store's lists. A plain event value.

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/skill_and_store_records.hpp"

namespace vosk_client {

// A changed store slot: its number and the item now there (none: the slot is empty).
using PersonalStoreSlotUpdate = std::pair<std::size_t, std::optional<vosk_game_common::Item>>;

struct PersonalStoreEvent {
    struct OpenEntityStore {
        engine::Entity entity; // the store's owner
        friend bool operator==(const OpenEntityStore&, const OpenEntityStore&) = default;
    };
    struct SetItemList {
        std::vector<vosk_game_common::PersonalStoreItem> sell_items;
        std::vector<vosk_game_common::PersonalStoreItem> buy_items;
        friend bool operator==(const SetItemList&, const SetItemList&) = default;
    };
    // The purchase the player confirmed: that store's slot, at the price the confirmation named.
    struct BuyItem {
        std::size_t slot = 0;
        vosk_game_common::Item item;
        engine::Entity store; // the owner whose store was shown
        vosk_game_common::Money price;
        friend bool operator==(const BuyItem&, const BuyItem&) = default;
    };
    struct UpdateBuyList {
        engine::Entity entity; // the store's owner
        std::vector<PersonalStoreSlotUpdate> items;
        friend bool operator==(const UpdateBuyList&, const UpdateBuyList&) = default;
    };
    struct UpdateSellList {
        engine::Entity entity; // the store's owner
        std::vector<PersonalStoreSlotUpdate> items;
        friend bool operator==(const UpdateSellList&, const UpdateSellList&) = default;
    };
    std::variant<OpenEntityStore, SetItemList, BuyItem, UpdateBuyList, UpdateSellList> value;
    friend bool operator==(const PersonalStoreEvent&, const PersonalStoreEvent&) = default;
};

} // namespace vosk_client
