/*
 * Loads the AI strings and the AI files into one shared database. The string table is read first,
 * then the file table, whose rows name the files to parse. Both maps are keyed by row number, so a
 * skipped row leaves a gap and does not shift the others.
 */
#include "vosk-data-zarn/src/ai_database.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/row_limit.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_data_zarn {

using vosk_file_readers::StbFile;

vosk_core::Result<std::shared_ptr<const vosk_data::AiDatabase>>
get_ai_database(const vosk_file_readers::VirtualFilesystem& vfs) {
    constexpr std::string_view log_target = "vosk_data_zarn::ai_database";
    auto database = std::make_shared<vosk_data::AiDatabase>();
    {
        VOSK_TRY(const StbFile strings,
                 vfs.read_file_with<StbFile>("3DDATA/AI/AI_S.STB", {.wide_strings = true, .index_row_names = false}));
        // The limit keeps each row within 16 bits, so the casts to the key type below lose
        // nothing.
        const std::size_t rows = addressable_rows(strings.rows, "AI_S.STB", log_target);
        for (std::size_t row = 0; row < rows; ++row) {
            if (const auto text = strings.try_get(row, 1)) {
                // Stores its own copy of the text, since the table is destroyed at the end of this
                // block.
                database->strings.insert_or_assign(static_cast<std::uint16_t>(row), std::string(*text));
            }
        }
    }
    VOSK_TRY(const StbFile files, vfs.read_file<StbFile>("3DDATA/STB/FILE_AI.STB"));
    const std::size_t rows = addressable_rows(files.rows, "FILE_AI.STB", log_target);
    for (std::size_t row = 0; row < rows; ++row) {
        const auto path = files.try_get(row, 0);
        if (!path) {
            continue;
        }
        auto aip = vfs.read_file<vosk_file_readers::AipFile>(*path);
        if (!aip) {
            vosk_core::logger(log_target).warn("Failed to parse {}, error: {}", *path, aip.error());
            continue;
        }
        database->aips.insert_or_assign(static_cast<std::uint16_t>(row), std::move(*aip));
    }
    vosk_core::logger(log_target).debug("Loaded {} AI files", database->aips.size());
    // The database is filled through a mutable pointer and handed out as read-only.
    return std::shared_ptr<const vosk_data::AiDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
