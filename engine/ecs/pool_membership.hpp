#pragma once

// Which pools of a world hold an element of each entity index: a row of bits per index, bit `id`
// for the pool of type id `id`, so that a despawn visits the entity's own pools instead of every
// pool of the world (a client has hundreds, and each visit reads a page of the pool's that is
// seldom in cache). A pool sets its bit when it takes an element; the despawn clears the row. A
// removal leaves the bit set, so a row may name a pool that no longer holds the index's entity, but
// every pool that holds it is named. Unused (no row words) until a pool records in it. Not
// thread-safe: the world serialises structural changes.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/ecs/column.hpp"

namespace engine {

class PoolMembership {
public:
    static constexpr std::uint32_t word_bits = 64;

    // Makes room in every row for the type id `id` (a new pool's).
    void reserve_id(std::uint32_t id);

    void set(std::uint32_t index, std::uint32_t id) {
        const std::size_t word = std::size_t{index} * row_words_ + id / word_bits;
        if (word >= bits_.size()) [[unlikely]] {
            add_rows(index);
        }
        bits_[static_cast<std::uint32_t>(word)] |= std::uint64_t{1} << (id % word_bits);
    }

    [[nodiscard]] bool in_use() const noexcept { return row_words_ != 0; }
    [[nodiscard]] std::uint32_t row_words() const noexcept { return row_words_; }
    // Word `w` of the row of `index` (bits `w * 64` to `w * 64 + 63`); zero past the rows made.
    [[nodiscard]] std::uint64_t word(std::uint32_t index, std::uint32_t w) const noexcept {
        const std::size_t at = std::size_t{index} * row_words_ + w;
        return at < bits_.size() ? bits_[static_cast<std::uint32_t>(at)] : 0;
    }
    [[nodiscard]] bool test(std::uint32_t index, std::uint32_t id) const noexcept {
        return (word(index, id / word_bits) >> (id % word_bits) & 1U) != 0;
    }
    void clear(std::uint32_t index) noexcept {
        const std::size_t first = std::size_t{index} * row_words_;
        if (first < bits_.size()) {
            std::fill_n(bits_.data() + first, row_words_, 0);
        }
    }

    // Calls `fn(id)` for each bit of word `w` of a row, in ascending order of id.
    template <class F>
    static void for_each_id(std::uint32_t w, std::uint64_t bits, F&& fn) {
        for (; bits != 0; bits &= bits - 1) {
            fn(w * word_bits + static_cast<std::uint32_t>(std::countr_zero(bits)));
        }
    }

private:
    // Out of line: zero rows up to `index` at least, twice as many as there were at least.
    void add_rows(std::uint32_t index);

    Column<std::uint64_t> bits_; // row after row, `row_words_` words each
    std::uint32_t row_words_ = 0;
};

} // namespace engine
