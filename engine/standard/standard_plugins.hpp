#pragma once

// The engine's default plugin group, in build order: task pools, log, time, transform, visibility,
// input, window, asset, render, the standard material, and the window–render bridge. Members are
// replaced in place with `set` (`StandardPlugins{}.set(WindowPlugin{...}).set(LogPlugin{...})`) and
// removed with `disable`. The diagnostics, GUI and physics plugins are not members: callers add them
// after the group. Resources inserted before the group is added win over the members' defaults
// (among them `AssetServer`, `Msaa`, `ClearColor`, `DebugLines` and `TaskPools`).
//
// With the default (non-headless) window member, `App::run` hands the main thread to the SDL loop,
// which opens the windows and then finishes the plugins, so the render member draws into the
// primary window; with `WindowPlugin{{.headless = true}}` nothing is drawn and no window opens.

#include "engine/app/plugin.hpp"

namespace engine {

class StandardPlugins : public PluginGroup {
public:
    StandardPlugins();
};

} // namespace engine
