/*
 * Registers StandardMaterial with the app, or records an error and registers nothing when the
 * settings ask for a depth prepass.
 */
#include "engine/standard/standard_material_plugin.hpp"

#include "engine/render/render_plugin.hpp"
#include "engine/render/standard_material.hpp"

namespace engine {

void StandardMaterialPlugin::build(App& app) {
    if (settings.prepass_enabled) {
        app.fail(vosk_core::Error("The render core has no depth prepass: StandardMaterialPlugin needs "
                                  "prepass_enabled = false"));
        return;
    }
    add_material<StandardMaterial>(app);
}

} // namespace engine
