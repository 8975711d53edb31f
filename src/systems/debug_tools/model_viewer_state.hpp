#pragma once

// The model viewer's lists and spawned entities (a resource, replaced on each entry to the mode).

#include <array>
#include <cstddef>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/item_reference.hpp"

namespace vosk_client {

struct ModelViewerState {
    // Per equipment slot, the named items a generated character may wear there.
    std::array<std::vector<vosk_data::ItemReference>, vosk_data::equipment_index_count> item_list;
    std::vector<vosk_data::ItemReference> gem_list;
    std::vector<engine::Entity> npcs;       // in spawn order
    std::vector<engine::Entity> characters; // in spawn order
    std::size_t num_npcs = 1;
    std::size_t max_num_npcs = 0;
    std::size_t num_characters = 1;
    std::size_t max_num_characters = 500;
};

} // namespace vosk_client
