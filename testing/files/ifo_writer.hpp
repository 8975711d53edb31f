#pragma once

// Zone-block-object fixtures: one function per block type's content, to be laid out with
// `write_block_table` in any order, repeated or mixed with other types; and a whole file.

#include <span>
#include <utility>

#include "testing/files/block_table_writer.hpp"
#include "testing/files/byte_writer.hpp"
#include "vosk-file-readers/src/ifo.hpp"

namespace vosk_testing_files {

// One object header; the fields the reader does not interpret are written non-zero.
void write_ifo_object(ByteWriter& out, const vosk_file_readers::IfoObject& object);

// Block types 1, 3, 6, 10 and 11.
[[nodiscard]] Bytes ifo_objects_block(std::span<const vosk_file_readers::IfoObject> objects);
// Block type 2.
[[nodiscard]] Bytes ifo_npcs_block(std::span<const vosk_file_readers::IfoNpc> npcs);
// Block type 4; `interval` is stored as whole seconds.
[[nodiscard]] Bytes ifo_sound_objects_block(std::span<const vosk_file_readers::IfoSoundObject> sounds);
// Block type 5.
[[nodiscard]] Bytes ifo_effect_objects_block(std::span<const vosk_file_readers::IfoEffectObject> effects);
// Block type 8; names of spawn points and monsters, which the reader drops, are made up.
[[nodiscard]] Bytes ifo_monster_spawns_block(std::span<const vosk_file_readers::IfoMonsterSpawnPoint> points);
// Block type 9.
[[nodiscard]] Bytes
ifo_water_block(float water_size,
                std::span<const std::pair<vosk_file_readers::Vec3<float>, vosk_file_readers::Vec3<float>>> planes);
// Block type 12.
[[nodiscard]] Bytes ifo_event_objects_block(std::span<const vosk_file_readers::IfoEventObject> events);

// One block of each list's type (1 to 6 and 8 to 12), in type order.
[[nodiscard]] Bytes write_ifo(const vosk_file_readers::IfoFile& file);

} // namespace vosk_testing_files
