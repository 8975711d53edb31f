#pragma once

// Stand-in: the material of a particle emitter; its fields come with the particle renderer.

namespace vosk_client {

struct ParticleMaterial {};

} // namespace vosk_client
