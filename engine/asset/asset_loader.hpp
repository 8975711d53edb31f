#pragma once

// A loader turns the bytes of one path into assets. It runs on an I/O worker, possibly several
// loads at once, so `load` must touch nothing but its inputs and the context.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vosk-core/src/expected.hpp"

namespace engine {

class LoadContext;

class AssetLoader {
public:
    virtual ~AssetLoader() = default;
    // Extensions without the dot; matched without regard to ASCII case.
    [[nodiscard]] virtual std::vector<std::string> extensions() const = 0;
    virtual vosk_core::Result<void> load(std::span<const std::uint8_t> bytes, LoadContext& context) const = 0;
};

} // namespace engine
