/*
 * Translates a model list's material entry into the renderer's object material, mostly by copying
 * its switches across.
 */
#include "src/model_loader/zsc_object_material.hpp"

#include <utility>

namespace vosk_client {

ObjectMaterial zsc_object_material(const vosk_file_readers::ZscMaterial& material,
                                   engine::Handle<engine::Image> texture,
                                   const engine::Handle<engine::Image>* specular_texture) {
    ObjectMaterial out;
    out.base_texture = std::move(texture);
    // A null pointer means the caller has no specular texture to offer, whatever the entry asks
    // for.
    if (material.specular_enabled && specular_texture != nullptr) {
        out.specular_texture = *specular_texture;
    }
    // An alpha of exactly 1 leaves alpha_value at its initial state; 0.5 would be stored.
    if (material.alpha != 1.0f) {
        out.alpha_value = material.alpha;
    }
    out.alpha_enabled = material.alpha_enabled;
    out.alpha_test = material.alpha_test;
    out.two_sided = material.two_sided;
    out.z_test_enabled = material.z_test_enabled;
    out.z_write_enabled = material.z_write_enabled;
    out.skinned = material.is_skin;
    return out;
}

} // namespace vosk_client
