/*
 * Tells the app's schedules how the client's sets follow each other; it adds no systems, and a
 * system gets its place by joining one of these sets.
 */
#include "src/core/system_sets.hpp"

#include "engine/app/system_config.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/transform/propagate.hpp"
#include "src/core/app_state.hpp"

namespace vosk_client {

void configure_client_sets(engine::App& app) {
    using engine::sets;
    app.configure_sets(engine::PostUpdate, sets(GameStages::AfterUpdate).before(engine::PhysicsSet::Sync));
    app.configure_sets(engine::PostUpdate,
                       sets(GameStages::ZoneChange, GameStages::ZoneChangeFlush, GameStages::AfterUpdate)
                           .chain()
                           .before(engine::PhysicsSet::Sync));
    // Placed after propagation so that debug drawing reads global transforms already updated in
    // this frame.
    app.configure_sets(
        engine::PostUpdate,
        sets(GameStages::DebugRenderPreFlush, GameStages::DebugRender).chain().after(engine::TransformSet::Propagate));
    // The window sets are nested in `GameSystemSets::Ui`, so the chain below puts all of them
    // after the camera update.
    app.configure_sets(engine::Update, sets(UiSystemSets::UiDebugMenu, UiSystemSets::UiFirst, UiSystemSets::Ui,
                                            UiSystemSets::UiLast, UiSystemSets::UiDebug)
                                           .chain()
                                           .in_set(GameSystemSets::Ui));
    app.configure_sets(engine::Update, sets(GameSystemSets::UpdateCamera, GameSystemSets::Ui).chain());
}

} // namespace vosk_client
