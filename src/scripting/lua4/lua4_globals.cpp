/*
 * Adds globals to the hash table and doubles it before it passes half full, which leaves the empty
 * slots that end each probe.
 */
#include "src/scripting/lua4/lua4_globals.hpp"

#include <bit>
#include <cstdint>
#include <utility>

namespace vosk_client::lua4 {

Lua4Value& Lua4Globals::at(const Lua4String& name) {
    if (Lua4Value* found = find(name)) {
        return *found;
    }
    // With 16 slots the ninth global gives (8 + 1) * 2 = 18, so the table grows first.
    if ((used_ + 1) * 2 > entries_.size()) {
        grow();
    }
    const std::size_t mask = entries_.size() - 1;
    std::size_t slot = slot_of(name.identity());
    while (entries_[slot].name.has_text()) {
        slot = (slot + 1) & mask;
    }
    entries_[slot].name = name;
    ++used_;
    return entries_[slot].value;
}

void Lua4Globals::grow() {
    std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(entries_.empty() ? 16 : entries_.size() * 2));
    // Must be set before slot_of is used: 16 slots give 64 - 4 = 60, leaving the top 4 bits.
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(entries_.size()));
    const std::size_t mask = entries_.size() - 1;
    for (Entry& entry : old) {
        if (!entry.name.has_text()) {
            continue;
        }
        std::size_t slot = slot_of(entry.name.identity());
        while (entries_[slot].name.has_text()) {
            slot = (slot + 1) & mask;
        }
        entries_[slot] = std::move(entry);
    }
}

} // namespace vosk_client::lua4
