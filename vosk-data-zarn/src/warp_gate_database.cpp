/*
 * Reads the warp table into a map from row number to destination zone and position name, leaving
 * out rows that lack either.
 */
#include "vosk-data-zarn/src/warp_gate_database.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/row_limit.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"

namespace vosk_data_zarn {

using namespace vosk_data;
using vosk_file_readers::StbFile;

vosk_core::Result<std::shared_ptr<const WarpGateDatabase>>
get_warp_gate_database(const vosk_file_readers::VirtualFilesystem& vfs) {
    constexpr std::string_view log_target = "vosk_data_zarn::warp_gate_database";
    VOSK_TRY(const StbFile table, vfs.read_file<StbFile>("3DDATA/STB/WARP.STB"));
    auto database = std::make_shared<WarpGateDatabase>();
    const std::size_t rows = addressable_rows(table.rows, "WARP.STB", log_target);
    // Row 0 is passed over, so no gate gets the id 0.
    for (std::size_t row = 1; row < rows; ++row) {
        const auto zone = cells::id<ZoneId>(table, row, 1);
        const auto position = table.try_get(row, 2);
        if (!zone || !position) {
            continue;
        }
        // The row is the id, so skipped rows leave gaps: if row 2 is incomplete, rows 1 and 3 keep
        // ids 1 and 3. The row limit makes the 16-bit cast lossless.
        database->warp_gates.insert_or_assign(WarpGateId(static_cast<std::uint16_t>(row)),
                                              WarpGateData{*zone, std::string(*position)});
    }
    vosk_core::logger(log_target).debug("Loaded {} warp gates", database->warp_gates.size());
    return std::shared_ptr<const WarpGateDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
