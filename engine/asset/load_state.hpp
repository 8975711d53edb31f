#pragma once

#include <cstdint>

namespace engine {

// Unloaded: the asset was freed after its last strong handle went.
enum class LoadState : std::uint8_t { NotLoaded, Loading, Loaded, Failed, Unloaded };

} // namespace engine
