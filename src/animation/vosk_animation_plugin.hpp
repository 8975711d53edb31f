#pragma once

// Motions and their players: the motion asset with its two loaders, the frame event, the four
// animation components (reflected for the inspector) and their systems in `VoskAnimationSystem`,
// which runs in post-update before transform propagation so poses reach world transforms the same
// frame. Needs the asset plugin.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct VoskAnimationPlugin final : engine::Plugin {
    void build(engine::App& app) override;
};

} // namespace vosk_client
