#pragma once

// The key → entry index of a string table, built in a few allocations: the key texts side by side
// in one string and an open-addressing table of slots pointing into it, rather than a node and a
// string per key.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "vosk-file-readers/src/text_hash.hpp"

namespace vosk_file_readers {

class StlKeyIndex {
public:
    // Room for `keys` keys of `text_bytes` bytes in all, so that reading a table allocates once.
    void reserve(std::size_t keys, std::size_t text_bytes);
    // A key given again takes the later index.
    void insert_or_assign(std::string_view key, std::uint32_t index);
    [[nodiscard]] std::optional<std::uint32_t> find(std::string_view key) const noexcept;
    [[nodiscard]] bool empty() const noexcept { return count_ == 0; }
    [[nodiscard]] std::size_t size() const noexcept { return count_; }
    // Every key once, in no particular order, as a view of the index.
    [[nodiscard]] auto keys() const {
        return slots_ | std::views::filter([](const Slot& slot) { return slot.used; }) |
               std::views::transform([this](const Slot& slot) { return text_of(slot); });
    }

    // The same keys with the same indices, however they were stored.
    friend bool operator==(const StlKeyIndex& a, const StlKeyIndex& b) noexcept;

private:
    struct Slot {
        std::uint32_t offset = 0; // in `texts_`
        std::uint32_t length = 0;
        std::uint32_t index = 0;
        bool used = false;
    };

    [[nodiscard]] std::string_view text_of(const Slot& slot) const noexcept {
        return std::string_view(texts_).substr(slot.offset, slot.length);
    }
    [[nodiscard]] std::size_t find_slot(std::string_view key) const noexcept;
    void grow(std::size_t slots);

    std::string texts_;
    std::vector<Slot> slots_; // a power of two, at most half used
    std::size_t count_ = 0;
};

} // namespace vosk_file_readers
