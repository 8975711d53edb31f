#pragma once

// Requests to the NPC store window. A plain event value.

#include <cstddef>
#include <variant>

#include "engine/ecs/entity.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"

namespace vosk_client {

struct NpcStoreEvent {
    // Open the store of this NPC.
    struct Open {
        vosk_game_common::ClientEntityId client_entity_id;
        friend bool operator==(const Open&, const Open&) = default;
    };

    // Take entry `index` off the list of things to buy, or to sell.
    struct RemoveFromBuyList {
        std::size_t index = 0;
        friend bool operator==(const RemoveFromBuyList&, const RemoveFromBuyList&) = default;
    };
    struct RemoveFromSellList {
        std::size_t index = 0;
        friend bool operator==(const RemoveFromSellList&, const RemoveFromSellList&) = default;
    };

    // Put this many of a store tab's good on the list of things to buy, if the store of the NPC
    // `store` is the one open.
    struct AddToBuyList {
        std::size_t store_tab_index = 0;
        std::size_t store_tab_slot = 0;
        std::size_t quantity = 0;
        engine::Entity store;
        friend bool operator==(const AddToBuyList&, const AddToBuyList&) = default;
    };

    std::variant<Open, RemoveFromBuyList, RemoveFromSellList, AddToBuyList> value;
    friend bool operator==(const NpcStoreEvent&, const NpcStoreEvent&) = default;
};

} // namespace vosk_client
