#pragma once

// An entity used an item. A plain event value.

#include "engine/ecs/entity.hpp"
#include "vosk-data/src/item_reference.hpp"

namespace vosk_client {

struct UseItemEvent {
    engine::Entity entity;
    vosk_data::ItemReference item;
    friend bool operator==(const UseItemEvent&, const UseItemEvent&) = default;
};

} // namespace vosk_client
