/*
 * Fills the default plugin group on construction, giving callers a full list they can still edit
 * before adding it to an app.
 */
#include "engine/standard/standard_plugins.hpp"

#include <utility>

#include "engine/app/log_plugin.hpp"
#include "engine/app/task_pool_plugin.hpp"
#include "engine/app/time.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/input/input_plugin.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/standard/standard_material_plugin.hpp"
#include "engine/standard/window_render_plugin.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/window/window_plugin.hpp"

namespace engine {

// The cast to an rvalue moves nothing by itself; the chain's result is dropped, so the members
// have to end up in this object. A test relies on StandardMaterialPlugin being second to last.
StandardPlugins::StandardPlugins() {
    // Input comes before the window member, which would otherwise add its own.
    std::move(*this)
        .add(TaskPoolPlugin{})
        .add(LogPlugin{})
        .add(TimePlugin{})
        .add(TransformPlugin{})
        .add(VisibilityPlugin{})
        .add(InputPlugin{})
        .add(WindowPlugin{})
        .add(AssetPlugin{})
        .add(RenderPlugin{})
        .add(StandardMaterialPlugin{})
        .add(WindowRenderPlugin{});
}

} // namespace engine
