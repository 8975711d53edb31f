#include "src/scripting/lua4/lua4_string.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vosk_client::lua4 {

namespace {

// Hashes at most about 32 characters spread over the text, as Lua does: interning a long text (a
// concatenation makes a longer one each step) then costs a comparison with the texts of its bucket,
// not a pass over every byte. Texts that differ only between the sampled characters share a hash
// and are told apart by comparison. The sampled characters go into two sums in turn, so that each
// step waits for the one before it in its own sum only; the bucket is taken from the low bits, into
// which the last step folds the high ones.
std::size_t sampled_hash(std::string_view text) noexcept {
    const auto at = [&](std::size_t left) { return static_cast<unsigned char>(text[left - 1]); };
    const std::size_t step = (text.size() >> 5) + 1;
    std::uint64_t first = text.size();
    std::uint64_t second = 0;
    std::size_t left = text.size();
    for (; left >= 2 * step; left -= 2 * step) {
        first = first * 31 + at(left);
        second = second * 31 + at(left - step);
    }
    if (left >= step) {
        first = first * 31 + at(left);
    }
    const std::uint64_t mixed = first * 0x9E3779B97F4A7C15ull + second;
    return static_cast<std::size_t>(mixed ^ (mixed >> 32));
}

// Chained buckets of interned objects, which keep their hash and link: finding a text compares
// only the texts of equal hash, and a release unlinks its object without hashing again.
class InternTable {
public:
    std::mutex mutex;

    [[nodiscard]] Lua4String::Interned* find(std::string_view text, std::size_t hash) const noexcept {
        if (buckets_.empty()) {
            return nullptr;
        }
        for (Lua4String::Interned* it = buckets_[hash & (buckets_.size() - 1)]; it != nullptr; it = it->next) {
            if (it->hash == hash && it->text == text) {
                return it;
            }
        }
        return nullptr;
    }

    void insert(Lua4String::Interned* text) {
        if (count_ >= buckets_.size()) {
            grow();
        }
        Lua4String::Interned*& head = buckets_[text->hash & (buckets_.size() - 1)];
        text->next = head;
        head = text;
        ++count_;
    }

    // Unlinks `text` when it is in the table; false when it is not.
    bool erase(Lua4String::Interned* text) noexcept {
        if (buckets_.empty()) {
            return false;
        }
        for (Lua4String::Interned** link = &buckets_[text->hash & (buckets_.size() - 1)]; *link != nullptr;
             link = &(*link)->next) {
            if (*link == text) {
                *link = text->next;
                --count_;
                return true;
            }
        }
        return false;
    }

    // A released object for a new text, or null. Its text keeps its storage, so a script that
    // builds a text step by step (a concatenation in a loop) makes each one without allocating.
    [[nodiscard]] Lua4String::Interned* take_spare() noexcept {
        Lua4String::Interned* spare = spares_;
        if (spare != nullptr) {
            spares_ = spare->next;
            --spare_count_;
        }
        return spare;
    }

    // Keeps an object that left the table for reuse, or hands it back to be deleted (outside
    // the lock) when enough are kept or its text's storage is large.
    [[nodiscard]] Lua4String::Interned* keep_spare(Lua4String::Interned* text) noexcept {
        if (spare_count_ >= max_spares || text->text.capacity() > max_spare_capacity) {
            return text;
        }
        text->next = spares_;
        spares_ = text;
        ++spare_count_;
        return nullptr;
    }

private:
    static constexpr std::size_t max_spares = 16;
    static constexpr std::size_t max_spare_capacity = 4096;

    void grow() {
        std::vector<Lua4String::Interned*> grown(buckets_.empty() ? 64 : buckets_.size() * 2, nullptr);
        for (Lua4String::Interned* head : buckets_) {
            while (head != nullptr) {
                Lua4String::Interned* next = head->next;
                Lua4String::Interned*& to = grown[head->hash & (grown.size() - 1)];
                head->next = to;
                to = head;
                head = next;
            }
        }
        buckets_ = std::move(grown);
    }

    // A power of two in size, at most one text per bucket on average.
    std::vector<Lua4String::Interned*> buckets_;
    std::size_t count_ = 0;
    // Linked through `next`.
    Lua4String::Interned* spares_ = nullptr;
    std::size_t spare_count_ = 0;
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
    const std::size_t hash = sampled_hash(text);
    InternTable& table = intern_table();
    const std::lock_guard lock(table.mutex);
    Interned* interned = table.find(text, hash);
    if (interned != nullptr && !try_retain(*interned)) {
        // The old object is being destroyed; it leaves the table to the new one.
        table.erase(interned);
        interned = nullptr;
    }
    if (interned == nullptr) {
        std::unique_ptr<Interned> made(table.take_spare());
        if (made != nullptr) {
            made->text.assign(text);
            made->references.store(1, std::memory_order_relaxed);
            made->pinned.store(false, std::memory_order_relaxed);
        } else {
            made = std::make_unique<Interned>();
            made->text = std::string(text);
        }
        made->hash = hash;
        table.insert(made.get());
        interned = made.release();
    }
    if (pin && !interned->pinned.load(std::memory_order_relaxed)) {
        interned->references.fetch_add(1, std::memory_order_relaxed);
        interned->pinned.store(true, std::memory_order_relaxed);
    }
    return interned;
}

Lua4String Lua4String::find(std::string_view text) {
    const std::size_t hash = sampled_hash(text);
    InternTable& table = intern_table();
    const std::lock_guard lock(table.mutex);
    Interned* found = table.find(text, hash);
    if (found == nullptr || !try_retain(*found)) {
        return none();
    }
    return Lua4String(found);
}

void Lua4String::release_counted() noexcept {
    if (text_->references.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    Interned* unused = nullptr;
    {
        InternTable& table = intern_table();
        const std::lock_guard lock(table.mutex);
        // A newer object of the same text may have taken the entry already, and unlinked this one.
        table.erase(text_);
        unused = table.keep_spare(text_);
    }
    delete unused;
    text_ = nullptr;
}

} // namespace vosk_client::lua4
