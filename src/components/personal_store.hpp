#pragma once

// An open personal store on a character and the stall model shown for it. Plain values; the
// entities may have been despawned since.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ecs/reflect.hpp"

namespace vosk_client {

struct PersonalStore {
    std::string title;
    std::size_t skin = 0; // the look of the stall
};
ENGINE_REFLECT(PersonalStore, title, skin)

struct PersonalStoreModel {
    std::size_t skin = 0; // the skin it was built for
    engine::Entity model; // root of the stall, a child of the owner
    std::vector<engine::Entity> model_parts;
};
ENGINE_REFLECT(PersonalStoreModel, skin, model, model_parts)

} // namespace vosk_client
