#include "src/systems/debug_inspector/debug_inspector_plugin.hpp"

#include "engine/app/system_config.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/reflect.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/resources/debug_inspector.hpp"
#include "src/systems/debug_inspector/debug_inspector_picking_system.hpp"
#include "src/systems/debug_inspector/debug_inspector_types.hpp"

// Reflection of the framework types the inspector edits, used only by the registration below.
namespace engine::reflect {

ENGINE_REFLECT(Transform, translation, rotation, scale)
ENGINE_REFLECT(Camera, active, order, hdr, msaa_writeback)
ENGINE_REFLECT(DirectionalLight, color, illuminance, shadows_enabled, shadow_depth_bias, shadow_normal_bias)

} // namespace engine::reflect

namespace vosk_client {

void DebugInspectorPlugin::build(engine::App& app) {
    app.init_resource<DebugInspector>();
    app.add_systems(engine::Update, engine::system<&debug_inspector_picking_system>());
    register_inspected_types_a_to_d(app);
    register_inspected_types_e_to_z(app);
    // The framework's own types that the inspector shows.
    register_types<engine::Transform, engine::GlobalTransform, engine::Camera, engine::DirectionalLight,
                   engine::Parent>(app);
}

} // namespace vosk_client
