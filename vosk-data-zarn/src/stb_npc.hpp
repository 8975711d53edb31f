#pragma once

// The edition's typed view of the NPC table for the cells other loaders also read. Borrows the
// table; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn {

class StbNpc {
public:
    explicit StbNpc(const vosk_file_readers::StbFile& table) noexcept : table_(table) {}

    // Data column 16 by the unsigned number rule; none when empty or invalid.
    [[nodiscard]] std::optional<std::uint32_t> get_ai_file_index(std::size_t row) const noexcept {
        return cells::try_number<std::uint32_t>(table_, row, 16);
    }

private:
    const vosk_file_readers::StbFile& table_;
};

} // namespace vosk_data_zarn
