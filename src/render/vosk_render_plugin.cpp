#include "src/render/vosk_render_plugin.hpp"

#include "engine/asset/asset_plugin.hpp"
#include "src/render/damage_digit_material.hpp"

namespace vosk_client {

void VoskRenderPlugin::build(engine::App& app) {
    engine::init_asset<DamageDigitMaterial>(app);
}

} // namespace vosk_client
