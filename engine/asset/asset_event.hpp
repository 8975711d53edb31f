#pragma once

// Store changes, as ordinary events (readable in the frame they are flushed and the next one).

#include <cstdint>

#include "engine/asset/handle.hpp"

namespace engine {

enum class AssetEventKind : std::uint8_t { Created, Modified, Removed };

template <class T>
struct AssetEvent {
    AssetEventKind kind = AssetEventKind::Created;
    Handle<T> handle; // always weak

    bool operator==(const AssetEvent&) const = default;
};

} // namespace engine
