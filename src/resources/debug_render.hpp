#pragma once

// The debug drawing switches, all off at start; written only by the "Debug Render" window.

namespace vosk_client {

struct DebugRenderConfig {
    bool colliders = false;
    bool skeleton = false;
    bool bone_up = false;
    bool directional_light_frustum = false;
    bool directional_light_frustum_freeze = false;
};

} // namespace vosk_client
