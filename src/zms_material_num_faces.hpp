#pragma once

// Stand-in: the per-material face counts that the mesh loader adds to a mesh.

namespace vosk_client {

struct ZmsMaterialNumFaces {};

} // namespace vosk_client
