#pragma once

// The global variables of a VM, keyed by interned name: a lookup hashes the name's address and
// compares addresses, as Lua's own tables do for string keys. Globals are never removed; setting
// one to nil keeps its entry.

#include <cstddef>
#include <vector>

#include "src/scripting/lua4/lua4_string.hpp"
#include "src/scripting/lua4/lua4_value.hpp"

namespace vosk_client::lua4 {

class Lua4Globals {
public:
    // Null when the global was never set. Valid until a global is next added.
    [[nodiscard]] const Lua4Value* find(const Lua4String& name) const noexcept;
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

    [[nodiscard]] std::size_t slot_of(const void* identity) const noexcept;
    void grow();

    // Open addressing with linear probing; the size is zero or a power of two, at most half full.
    std::vector<Entry> entries_;
    std::size_t used_ = 0;
};

} // namespace vosk_client::lua4
