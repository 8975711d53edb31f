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

    TypeIdMap() : slots_(64) {}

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
        if ((count_ + 1) * 2 > slots_.size()) {
            grow();
        }
        const std::uint32_t id = count_++;
        place(hash, id);
        return id;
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

    void place(std::uint64_t hash, std::uint32_t id) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].id != npos) {
            i = (i + 1) & mask;
        }
        slots_[i] = Slot{hash, id};
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        for (const Slot& slot : old) {
            if (slot.id != npos) {
                place(slot.hash, slot.id);
            }
        }
    }

    std::vector<Slot> slots_;
    std::uint32_t count_ = 0;
};

} // namespace engine
