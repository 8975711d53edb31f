#pragma once

// Builds every game database of the "zarn" data edition in start-up's fixed order. The first step
// that fails decides the error: its start-up message (such as "Failed to load zone list") with the
// builder's own error as the cause. The databases that need only the strings are built at once, on
// threads of their own, and waited for before this returns; reads only through `vfs`, which serves
// several threads at once.

#include <functional>

#include "src/resources/game_data.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_client {

// `after_sound_database`, when given, runs once the sound database is built (the string, item, NPC,
// skill, motion, zone and sound fields are set) and before the later steps; start-up registers the
// zone loader there.
[[nodiscard]] vosk_core::Result<GameData>
build_game_data_zarn(const vosk_file_readers::VirtualFilesystem& vfs,
                     const std::function<void(const GameData&)>& after_sound_database = {});

// The five places of the character-selection scene: half a turn about the vertical axis, scale
// 1.5, in a shallow arc.
[[nodiscard]] std::array<engine::Transform, character_slot_count> character_slot_transforms() noexcept;

} // namespace vosk_client
