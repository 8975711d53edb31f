#pragma once

// The standard lit material as a replaceable member of the standard group. The render core draws
// no depth prepass for any material, so `prepass_enabled` can only be false; true stops the app
// with an error instead of being silently ignored.

#include "engine/app/plugin.hpp"

namespace engine {

struct StandardMaterialPluginSettings {
    bool prepass_enabled = false;
};

// `StandardMaterialPlugin{{.prepass_enabled = false}}`.
struct StandardMaterialPlugin final : Plugin {
    StandardMaterialPluginSettings settings;

    StandardMaterialPlugin(StandardMaterialPluginSettings s = {}) : settings(s) {} // NOLINT: settings convert

    void build(App& app) override;
};

} // namespace engine
