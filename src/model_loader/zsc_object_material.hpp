#pragma once

// The object material a model list's material entry describes: its texture, the shared specular
// sphere map where the entry asks for one, and its alpha, face and depth switches. Callers add what
// only they know (light maps, blend mode, glow).

#include "engine/asset/handle.hpp"
#include "engine/render/cpu/image.hpp"
#include "src/render/object_material.hpp"
#include "vosk-file-readers/src/zsc.hpp"

namespace vosk_client {

[[nodiscard]] ObjectMaterial zsc_object_material(const vosk_file_readers::ZscMaterial& material,
                                                 engine::Handle<engine::Image> texture,
                                                 const engine::Handle<engine::Image>* specular_texture);

} // namespace vosk_client
