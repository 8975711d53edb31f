#pragma once

// Maps type-name hashes to dense ids 0, 1, 2, … in first-use order. Open addressing with linear
// probing: a lookup is one multiply-free mask and usually one compare, which keeps `world.get<T>(e)`
// cheap without any global type counter. Not thread-safe.

#include <cstdint>
#include <vector>

#include "engine/core/type_id.hpp"

namespace engine {

class TypeIdMap {
public:
    static constexpr std::uint32_t npos = UINT32_MAX;

    TypeIdMap();

    [[nodiscard]] std::uint32_t find(std::uint64_t hash) const noexcept {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.id == npos) {
                return npos;
            }
            if (slot.hash == hash) {
                return slot.id;
            }
        }
    }

    // The id of `hash`, assigning the next dense id on first use.
    std::uint32_t get_or_insert(std::uint64_t hash) {
        if (std::uint32_t id = find(hash); id != npos) {
            return id;
        }
        return insert(hash);
    }

    template <class T>
    std::uint32_t get_or_insert() {
        return get_or_insert(type_hash<T>());
    }
    template <class T>
    [[nodiscard]] std::uint32_t find() const noexcept {
        return find(type_hash<T>());
    }

    [[nodiscard]] std::uint32_t size() const noexcept { return count_; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t id = npos;
    };

    // Out of line (type_id_map.cpp): first uses are rare, and every unit naming a type would
    // otherwise compile the table's growth.
    std::uint32_t insert(std::uint64_t hash);
    void place(std::uint64_t hash, std::uint32_t id);
    void grow();

    std::vector<Slot> slots_;
    std::uint32_t count_ = 0;
};

} // namespace engine
