#pragma once

// Effect records and effect files by number. Immutable after the build and shared read-only; any
// thread may read it without locking. Lookups are a bounds test and an index.

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vosk-data/src/effect_bullet_move_type.hpp"
#include "vosk-data/src/fixed_list.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_data {

struct EffectData {
    EffectId id{1};
    FixedList<EffectFileId, 4> effect_file_ids;
    std::optional<std::uint64_t> value_6; // never 0
    std::chrono::nanoseconds duration_8{0};
    OptionalId<EffectId> effect_id_9;
    OptionalId<EffectId> hit_effect_id;
    OptionalId<EffectId> bullet_effect_id;
    std::optional<EffectBulletMoveType> bullet_move_type;
    float bullet_speed = 0.0f;
    OptionalId<SoundId> sound_id_16;
    OptionalId<SoundId> sound_id_17;
};

struct EffectDatabase {
    // Entry n is the file of `EffectFileId` n; entry 0 keeps its path but no id reaches it.
    std::vector<std::optional<vosk_file_readers::VfsPathBuf>> effect_files;
    // Entry n is the effect of `EffectId` n.
    std::vector<std::optional<EffectData>> effects;

    [[nodiscard]] const EffectData* get_effect(EffectId id) const noexcept {
        return id.get() < effects.size() && effects[id.get()] ? &*effects[id.get()] : nullptr;
    }
    [[nodiscard]] const vosk_file_readers::VfsPathBuf* get_effect_file(EffectFileId id) const noexcept {
        return id.get() < effect_files.size() && effect_files[id.get()] ? &*effect_files[id.get()] : nullptr;
    }
    // The defined effect files in ascending id order (entry 0 is never yielded).
    [[nodiscard]] std::vector<std::pair<EffectFileId, const vosk_file_readers::VfsPathBuf*>> iter_files() const;
};

} // namespace vosk_data
