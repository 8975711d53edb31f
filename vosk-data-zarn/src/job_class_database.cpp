/*
 * Builds the job class list from one table, with row numbers serving as both ids and list indexes.
 * get_job_class_database reads the table and calls load_job_class for each row from 1 on, and the
 * finished database then takes over the string tables used for the names.
 */
#include "vosk-data-zarn/src/job_class_database.hpp"

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/row_limit.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;

constexpr std::string_view job_class_log_target = "vosk_data_zarn::job_class_database";

std::optional<JobClassData> load_job_class(const StbFile& t, std::size_t row, const StringDatabase& strings) {
    JobClassData job_class;
    // Cells without a job id are skipped, so the jobs close up in column order.
    for (std::size_t column = 1; column <= 8; ++column) {
        if (const auto job = cells::id<JobId>(t, row, column)) {
            job_class.jobs.push_back(*job);
        }
    }
    // A row that names no job defines no job class, even if it has a name.
    if (job_class.jobs.empty()) {
        return std::nullopt;
    }
    job_class.id = JobClassId(static_cast<std::uint16_t>(row));
    // The name key is in the last column; the check keeps `columns - 1` from wrapping.
    if (t.columns > 0) {
        job_class.name = strings.get_job_class_name(t.get(row, t.columns - 1));
    }
    return job_class;
}

} // namespace

vosk_core::Result<std::shared_ptr<const JobClassDatabase>>
get_job_class_database(const vosk_file_readers::VirtualFilesystem& vfs,
                       std::shared_ptr<const StringDatabase> string_database) {
    VOSK_TRY(const StbFile table, vfs.read_file<StbFile>("3DDATA/STB/LIST_CLASS.STB"));
    auto database = std::make_shared<JobClassDatabase>();
    const std::size_t rows = addressable_rows(table.rows, "LIST_CLASS.STB", job_class_log_target);
    database->job_classes.reserve(std::max<std::size_t>(rows, 1));
    // Slot 0 stays empty so that row 1 lands at index 1. It is added even for an empty table,
    // hence the minimum of 1 above.
    database->job_classes.emplace_back();
    std::size_t count = 0;
    for (std::size_t row = 1; row < rows; ++row) {
        database->job_classes.push_back(load_job_class(table, row, *string_database));
        count += database->job_classes.back() ? 1 : 0;
    }
    // Moved only after the loop, which still dereferences it.
    database->string_database = std::move(string_database);
    vosk_core::logger(job_class_log_target).debug("Loaded {} job classes", count);
    return std::shared_ptr<const JobClassDatabase>(std::move(database));
}

} // namespace vosk_data_zarn
