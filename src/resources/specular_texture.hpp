#pragma once

// The specular sphere-map image ("ETC/SPECULAR_SPHEREMAP.DDS") that model and zone materials use
// when their model-list material asks for specular lighting. Inserted once at start-up; the
// strong handle keeps the image loaded for the whole run.

#include "engine/asset/handle.hpp"
#include "engine/render/cpu/image.hpp"

namespace vosk_client {

struct SpecularTexture {
    engine::Handle<engine::Image> texture;
};

} // namespace vosk_client
