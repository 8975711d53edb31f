#pragma once

// The material of a zone's water planes: the animation frames in play order (at most 25 are
// drawn). Plain value; its pipeline comes with the water renderer.

#include <vector>

#include "engine/asset/handle.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

struct WaterMaterial {
    std::vector<engine::Handle<engine::Image>> textures;
};

} // namespace vosk_client
