#pragma once

// The material of a zone's sky dome: a day and a night image, cross-faded by the time of day.
// Plain value; its pipeline comes with the sky renderer.

#include <optional>

#include "engine/asset/handle.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

struct SkyMaterial {
    std::optional<engine::Handle<engine::Image>> texture_day;
    std::optional<engine::Handle<engine::Image>> texture_night;
};

} // namespace vosk_client
