#pragma once

// A weapon trail: the ribbon between two points of the entity's local space (the blade's base and
// tip) left behind as the entity moves, drawn with the trail texture for `duration` seconds. Set by
// the model builder and not changed afterwards; the trail renderer samples and draws it. Plain value.

#include "engine/asset/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

struct TrailEffect {
    engine::Vec4 colour{1.0f}; // sRGB, alpha
    float duration = 0.0f;     // seconds
    engine::Vec3 start{0.0f};  // metres, local space
    engine::Vec3 end{0.0f};
    float distance_per_point = 0.1f; // metres between samples
    engine::Handle<engine::Image> texture;
};
ENGINE_REFLECT(TrailEffect, colour, duration, start, end, distance_per_point, texture)

} // namespace vosk_client
