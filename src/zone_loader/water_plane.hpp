#pragma once

// The mesh and collider of one water plane of a block's IFO file: a quad at the start corner's
// height between the two corners, in world metres (the IFO's block-relative centimetres shifted by
// 5200 m and turned Y-up). Pure functions.

#include "engine/physics/components.hpp"
#include "engine/render/cpu/mesh.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_client {

struct WaterPlane {
    engine::Mesh mesh;
    engine::TriMesh collider;
};

// `water_size` is the IFO's texture repeat length in centimetres.
[[nodiscard]] WaterPlane build_water_plane(const vosk_file_readers::Vec3<float>& start,
                                           const vosk_file_readers::Vec3<float>& end, float water_size);

} // namespace vosk_client
