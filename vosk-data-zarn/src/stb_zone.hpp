#pragma once

// The edition's typed view of the zone table's day-cycle cells, shared by the zone list and the
// zone database. Each getter gives the cell by the unsigned number rule, none when empty or
// invalid; the builders substitute their defaults. Borrows the table; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn {

class StbZone {
public:
    explicit StbZone(const vosk_file_readers::StbFile& table) noexcept : table_(table) {}

    [[nodiscard]] std::optional<std::uint32_t> get_zone_day_cycle_time(std::size_t row) const noexcept {
        return cells::try_number<std::uint32_t>(table_, row, 13);
    }
    [[nodiscard]] std::optional<std::uint32_t> get_zone_morning_time(std::size_t row) const noexcept {
        return cells::try_number<std::uint32_t>(table_, row, 14);
    }
    [[nodiscard]] std::optional<std::uint32_t> get_zone_day_time(std::size_t row) const noexcept {
        return cells::try_number<std::uint32_t>(table_, row, 15);
    }
    [[nodiscard]] std::optional<std::uint32_t> get_zone_evening_time(std::size_t row) const noexcept {
        return cells::try_number<std::uint32_t>(table_, row, 16);
    }
    [[nodiscard]] std::optional<std::uint32_t> get_zone_night_time(std::size_t row) const noexcept {
        return cells::try_number<std::uint32_t>(table_, row, 17);
    }

    // The five day-cycle values with their defaults (160, 26, 53, 106, 133), in that order.
    template <class Target>
    void read_day_cycle(std::size_t row, Target& target) const noexcept {
        target.day_cycle = get_zone_day_cycle_time(row).value_or(160);
        target.morning_time = get_zone_morning_time(row).value_or(26);
        target.day_time = get_zone_day_time(row).value_or(53);
        target.evening_time = get_zone_evening_time(row).value_or(106);
        target.night_time = get_zone_night_time(row).value_or(133);
    }

private:
    const vosk_file_readers::StbFile& table_;
};

} // namespace vosk_data_zarn
