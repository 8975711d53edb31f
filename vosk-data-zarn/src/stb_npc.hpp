#pragma once

// The edition's typed view of the NPC table for the cells other loaders also read. Borrows the
// table; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn {

class StbNpc {
public:
    explicit StbNpc(const vosk_file_readers::StbFile& table) noexcept : table_(table) {}

    // Data column 16 by the unsigned number rule; none when empty or invalid.
    [[nodiscard]] std::optional<std::uint32_t> get_ai_file_index(std::size_t row) const noexcept {
        return ai_file_index(table_.get(row, 16));
    }
    // The same rule on the cell's text.
    [[nodiscard]] static std::optional<std::uint32_t> ai_file_index(std::string_view cell) noexcept {
        return cells::of_text::try_number<std::uint32_t>(cell);
    }

private:
    const vosk_file_readers::StbFile& table_;
};

} // namespace vosk_data_zarn
