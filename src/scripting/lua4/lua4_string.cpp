#include "src/scripting/lua4/lua4_string.hpp"

#include <mutex>
#include <unordered_map>

namespace vosk_client::lua4 {

namespace {

struct InternTable {
    std::mutex mutex;
    // Keys view the text of their object.
    std::unordered_map<std::string_view, Lua4String::Interned*> texts;
};

// Never destroyed, so that strings in static objects may still be released at exit.
InternTable& intern_table() {
    static auto* table = new InternTable;
    return *table;
}

// Takes a reference unless the object is already on its way out (count zero).
bool try_retain(Lua4String::Interned& text) {
    std::size_t count = text.references.load(std::memory_order_relaxed);
    while (count != 0) {
        if (text.references.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

} // namespace

Lua4String::Lua4String() : Lua4String(std::string_view{}) {}

Lua4String::Lua4String(std::string_view text) : text_(intern(text, false)) {}

Lua4String Lua4String::pinned(std::string_view text) {
    return Lua4String(intern(text, true));
}

// A new reference to the object of `text`; pinning takes one more reference that is never given
// back, so a release racing with the pin can never reach zero.
Lua4String::Interned* Lua4String::intern(std::string_view text, bool pin) {
    InternTable& table = intern_table();
    const std::lock_guard lock(table.mutex);
    Interned* interned = nullptr;
    if (const auto found = table.texts.find(text); found != table.texts.end()) {
        if (try_retain(*found->second)) {
            interned = found->second;
        } else {
            // The old object is being destroyed; it leaves the table to the new one.
            table.texts.erase(found);
        }
    }
    if (interned == nullptr) {
        interned = new Interned{std::string(text)};
        table.texts.emplace(interned->text, interned);
    }
    if (pin && !interned->pinned.load(std::memory_order_relaxed)) {
        interned->references.fetch_add(1, std::memory_order_relaxed);
        interned->pinned.store(true, std::memory_order_relaxed);
    }
    return interned;
}

Lua4String Lua4String::find(std::string_view text) {
    InternTable& table = intern_table();
    const std::lock_guard lock(table.mutex);
    const auto found = table.texts.find(text);
    if (found == table.texts.end() || !try_retain(*found->second)) {
        return none();
    }
    return Lua4String(found->second);
}

void Lua4String::release() noexcept {
    if (text_ == nullptr || text_->pinned.load(std::memory_order_relaxed) ||
        text_->references.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    {
        InternTable& table = intern_table();
        const std::lock_guard lock(table.mutex);
        // A newer object of the same text may have taken the entry already.
        if (const auto found = table.texts.find(text_->text); found != table.texts.end() && found->second == text_) {
            table.texts.erase(found);
        }
    }
    delete text_;
    text_ = nullptr;
}

} // namespace vosk_client::lua4
