#pragma once

// The roles of the files of an effect table row. A row's files are the visuals of that one effect:
// the first is its main visual (the normal hit of a hit row, the flying visual of a bullet row),
// the second the critical-hit variant of a hit row.

#include <optional>

#include "vosk-data/src/effect_database.hpp"

namespace vosk_client {

[[nodiscard]] inline std::optional<vosk_data::EffectFileId> normal_hit_effect_file(const vosk_data::EffectData& row) {
    return row.effect_file_ids.size() > 0 ? std::optional(row.effect_file_ids[0]) : std::nullopt;
}

[[nodiscard]] inline std::optional<vosk_data::EffectFileId> critical_hit_effect_file(const vosk_data::EffectData& row) {
    return row.effect_file_ids.size() > 1 ? std::optional(row.effect_file_ids[1]) : std::nullopt;
}

[[nodiscard]] inline std::optional<vosk_data::EffectFileId> bullet_effect_file(const vosk_data::EffectData& row) {
    return normal_hit_effect_file(row);
}

} // namespace vosk_client
