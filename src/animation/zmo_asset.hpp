#pragma once

// A loaded ZMO motion, shared by handle. For now it holds the header values and frame events of the
// file; the converted bone tracks and the packed-texture form come with the motion loaders. Plain
// value; read-only once stored, so it may be read from any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vosk_client {

struct ZmoAsset {
    std::size_t num_frames = 0; // frames per loop
    std::size_t fps = 0;
    // One motion event id per frame (0: none); may be shorter than `num_frames`.
    std::vector<std::uint16_t> frame_events;
    // Seconds over which a newly started skeletal motion blends in.
    float interpolation_interval = 0.5f;
};

} // namespace vosk_client
