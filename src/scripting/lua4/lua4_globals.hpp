#pragma once

// The global variables of a VM, keyed by interned name: a lookup hashes the name's address and
// compares addresses, as Lua's own tables do for string keys. Globals are never removed; setting
// one to nil keeps its entry.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/scripting/lua4/lua4_string.hpp"
#include "src/scripting/lua4/lua4_value.hpp"

namespace vosk_client::lua4 {

class Lua4Globals {
public:
    // Null when the global was never set. Valid until a global is next added.
    [[nodiscard]] const Lua4Value* find(const Lua4String& name) const noexcept {
        if (entries_.empty() || !name.has_text()) {
            return nullptr;
        }
        const std::size_t mask = entries_.size() - 1;
        for (std::size_t slot = slot_of(name.identity());; slot = (slot + 1) & mask) {
            const Entry& entry = entries_[slot];
            if (entry.name == name) {
                return &entry.value;
            }
            if (!entry.name.has_text()) {
                return nullptr;
            }
        }
    }
    [[nodiscard]] Lua4Value* find(const Lua4String& name) noexcept {
        return const_cast<Lua4Value*>(static_cast<const Lua4Globals*>(this)->find(name));
    }
    // The global's value, added as nil when it was never set.
    [[nodiscard]] Lua4Value& at(const Lua4String& name);

private:
    struct Entry {
        Lua4String name = Lua4String::none();
        Lua4Value value;
    };

    // Fibonacci hashing of the address (the low bits of an allocation carry little), taking the
    // top bits that index the table.
    [[nodiscard]] std::size_t slot_of(const void* identity) const noexcept {
        const std::uint64_t mixed = (reinterpret_cast<std::uintptr_t>(identity) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> shift_);
    }
    void grow();

    // Open addressing with linear probing; the size is zero or a power of two (2^(64 - shift_)),
    // at most half full.
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
    unsigned shift_ = 63;
};

} // namespace vosk_client::lua4
