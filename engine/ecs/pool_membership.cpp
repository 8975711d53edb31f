/*
 * Grows the bit table: wider rows for a higher type id, re-laid in a new column, or more zero rows
 * for a higher entity index, appended at the end.
 */
#include "engine/ecs/pool_membership.hpp"

#include <algorithm>

namespace engine {

void PoolMembership::reserve_id(std::uint32_t id) {
    const std::uint32_t wanted = id / word_bits + 1;
    if (wanted <= row_words_) {
        return;
    }
    // Rarely: once for every 64 type ids of a world, mostly while it is set up.
    Column<std::uint64_t> wider;
    const std::uint32_t rows = row_words_ == 0 ? 0 : bits_.size() / row_words_;
    for (std::uint32_t row = 0; row < rows; ++row) {
        for (std::uint32_t w = 0; w < wanted; ++w) {
            wider.emplace_back(w < row_words_ ? bits_[row * row_words_ + w] : 0);
        }
    }
    bits_.swap(wider);
    row_words_ = wanted;
}

// Divides by `row_words_`, so `reserve_id` must have run first.
void PoolMembership::add_rows(std::uint32_t index) {
    const std::size_t rows = bits_.size() / row_words_;
    // With 4 rows, index 4 gives max(5, 8) = 8 rows.
    const std::size_t words = std::max(std::size_t{index} + 1, rows * 2) * row_words_;
    while (bits_.size() < words) {
        bits_.emplace_back(0);
    }
}

} // namespace engine
