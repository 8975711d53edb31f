#pragma once

// Builds the skill database from the skill table and the skill names of the string database.

#include <cstddef>
#include <memory>
#include <optional>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/skill_database.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-file-readers/src/stb.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// Fails only when the skill table cannot be read. Rows past 65,535 would need ids that do not
// exist; they are skipped with one warning.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::SkillDatabase>>
get_skill_database(const vosk_file_readers::VirtualFilesystem& vfs,
                   std::shared_ptr<const vosk_data::StringDatabase> string_database);

// One skill row, built into `out`; `out` is left as it is when the row defines no skill (no icon,
// no valid skill type, id 0). `names` is the caller's hint for the skill names, kept from row to row.
void load_skill(const vosk_file_readers::StbFile& table, const vosk_data::StringDatabase& strings, std::size_t row,
                vosk_data::KeyOrderHint& names, std::optional<vosk_data::SkillData>& out);

} // namespace vosk_data_zarn
