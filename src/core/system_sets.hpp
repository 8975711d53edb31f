#pragma once

// The order of the client's system sets, configured once by the assembly. Each configuration
// holds only in its own schedule: a set used in another schedule is a label there, with no order.
//
// PostUpdate: ZoneChange → ZoneChangeFlush → AfterUpdate, all before the physics sync;
//             DebugRenderPreFlush → DebugRender, after the transform propagation.
// Update:     UpdateCamera → Ui; inside Ui: UiDebugMenu → UiFirst → Ui → UiLast → UiDebug.

#include "engine/app/app.hpp"

namespace vosk_client {

void configure_client_sets(engine::App& app);

} // namespace vosk_client
