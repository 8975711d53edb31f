#pragma once

// Job classes: named groups of job numbers that items and skills require. Immutable after the
// build and shared read-only; any thread may read it without locking. Names are views into the
// string database, kept alive by the handle.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "vosk-data/src/fixed_list.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/string_database.hpp"

namespace vosk_data {

struct JobClassData {
    JobClassId id{1};
    std::string_view name;
    FixedList<JobId, 8> jobs; // in column order
};

struct JobClassDatabase {
    std::vector<std::optional<JobClassData>> job_classes; // entry n is `JobClassId` n; entry 0 is empty
    std::shared_ptr<const StringDatabase> string_database;

    [[nodiscard]] const JobClassData* get_job_class(JobClassId id) const noexcept {
        return id.get() < job_classes.size() && job_classes[id.get()] ? &*job_classes[id.get()] : nullptr;
    }
};

} // namespace vosk_data
