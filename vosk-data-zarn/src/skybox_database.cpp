/*
 * Turns the sky table into a list of optional records in which a record's position is its row
 * number and its id. The table is read first and its failure ends the build; the row count is then
 * capped, and load_skybox parses one row at a time, taking its colours through color.
 */
#include "vosk-data-zarn/src/skybox_database.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/row_limit.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;
using vosk_file_readers::VfsPathBuf;

constexpr std::string_view skybox_log_target = "vosk_data_zarn::skybox_database";

// Red, green and blue as decimal thirds of an unsigned number, each over 255, not clamped.
SkyboxColor color(const StbFile& t, std::size_t row, std::size_t column) {
    // 255128000 splits into 255, 128 and 0, giving red 1.0, green about 0.502 and blue 0. A cell
    // without a usable number reads as 0, so it gives opaque black.
    const std::uint32_t v = cells::number<std::uint32_t>(t, row, column);
    return {static_cast<float>(v / 1'000'000) / 255.0f, static_cast<float>(v % 1'000'000 / 1'000) / 255.0f,
            static_cast<float>(v % 1'000) / 255.0f, 1.0f};
}

std::optional<SkyboxData> load_skybox(const StbFile& t, std::size_t row) {
    const auto mesh = t.try_get(row, 0);
    if (!mesh) {
        return std::nullopt;
    }
    SkyboxData sky;
    sky.id = SkyboxId(static_cast<std::uint16_t>(row));
    sky.mesh = VfsPathBuf(*mesh);
    sky.texture_day = VfsPathBuf(t.get(row, 1));
    sky.texture_night = VfsPathBuf(t.get(row, 2));
    // Ambient and diffuse character colours alternate from column 10, while the map colours lie
    // together from column 6: time 2 reads columns 8, 14 and 15.
    for (std::size_t time = 0; time < 4; ++time) {
        sky.map_ambient_color[time] = color(t, row, 6 + time);
        sky.character_ambient_color[time] = color(t, row, 10 + 2 * time);
        sky.character_diffuse_color[time] = color(t, row, 11 + 2 * time);
    }
    return sky;
}

} // namespace

vosk_core::Result<std::shared_ptr<const SkyboxDatabase>>
get_skybox_database(const vosk_file_readers::VirtualFilesystem& vfs) {
    VOSK_TRY(const StbFile table, vfs.read_file<StbFile>("3DDATA/STB/LIST_SKY.STB"));
    auto database = std::make_shared<SkyboxDatabase>();
    const std::size_t rows = addressable_rows(table.rows, "LIST_SKY.STB", skybox_log_target);
    database->skyboxes.reserve(rows);
    std::size_t count = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        // A row without a mesh still takes a place, or later records would no longer sit at their
        // ids.
        database->skyboxes.push_back(load_skybox(table, row));
        count += database->skyboxes.back() ? 1 : 0;
    }
    vosk_core::logger(skybox_log_target).debug("Loaded {} skyboxes", count);
    return std::shared_ptr<const SkyboxDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
