#pragma once

// The renderer's settings, inserted once at start-up from the graphics settings and read-only
// afterwards.

namespace vosk_client {

struct RenderConfiguration {
    // Terrain textures go to the graphics device in their stored compressed form.
    bool passthrough_terrain_textures = false;
    // Multiplier on the duration of trail effects.
    float trail_effect_duration_multiplier = 1.0f;
};

} // namespace vosk_client
