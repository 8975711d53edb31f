/*
 * Counts a mesh's vertices and indices from the containers it holds at the moment of the call.
 */
#include "engine/render/cpu/mesh.hpp"

#include <algorithm>
#include <limits>

namespace engine {

std::size_t Mesh::vertex_count() const noexcept {
    if (attributes.empty()) {
        return 0;
    }
    // Starting at the maximum lets the first attribute lower it; lengths 8 and 6 give 6, an index
    // range valid in both.
    std::size_t count = std::numeric_limits<std::size_t>::max();
    for (const auto& [id, values] : attributes) {
        count = std::min(count, std::visit([](const auto& v) { return v.size(); }, values));
    }
    return count;
}

std::size_t Mesh::index_count() const noexcept {
    if (const auto* i16 = std::get_if<std::vector<std::uint16_t>>(&indices)) {
        return i16->size();
    }
    if (const auto* i32 = std::get_if<std::vector<std::uint32_t>>(&indices)) {
        return i32->size();
    }
    return 0;
}

} // namespace engine
