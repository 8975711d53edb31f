#pragma once

// The faces drawn with each material of a mesh, one count per material in the order the mesh file
// stores them: the mesh loaders' "material_num_faces" sub-asset ("<mesh path>#material_num_faces").

#include <cstdint>
#include <vector>

namespace vosk_client {

struct ZmsMaterialNumFaces {
    std::vector<std::uint16_t> material_num_faces;
};

} // namespace vosk_client
