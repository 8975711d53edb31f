/*
 * Reads a file of typed blocks into one `IfoFile`. `for_each_block` hands the type and offset of a
 * block to a callback, which refuses types above the last known one and passes the rest to
 * `read_table_block`. That picks a row of `block_kinds`, which ties a type to its skip flag and
 * its reader. Most rows use `read_list_block` with a record reader; monster spawns and water
 * planes have their own functions, as they need a running count or a leading value. The readers
 * share one `IfoReadState`, so repeated blocks add to the same lists.
 */
#include "vosk-file-readers/src/ifo.hpp"

#include <array>

#include <fmt/format.h>

#include "vosk-file-readers/src/block_table.hpp"

namespace vosk_file_readers {

namespace {

// Smallest stored records: an object header with an empty name, and each type's own fields with
// empty strings.
constexpr std::size_t object_min_size = 1 + 2 + 2 + 4 + 4 + 4 + 4 + 16 + 12 + 12;
// The object header comes to 61 bytes, so an NPC takes at least 66: 4 for a number that is not
// kept and 1 for the length of an empty text.
constexpr std::size_t npc_min_size = object_min_size + 4 + 1;
constexpr std::size_t sound_min_size = object_min_size + 1 + 4 + 4;
constexpr std::size_t effect_min_size = object_min_size + 1;
constexpr std::size_t event_min_size = object_min_size + 1 + 1;
// At least 86 bytes: the 61 of the header, a length byte, the u32 counts of two empty spawn lists,
// and four i32 values.
constexpr std::size_t spawn_point_min_size = object_min_size + 1 + 4 + 4 + 4 * 4;
constexpr std::size_t spawn_min_size = 1 + 4 + 4;
constexpr std::size_t water_plane_size = 2 * 12;

constexpr std::uint32_t deco_objects_block = 1;
constexpr std::uint32_t npcs_block = 2;
constexpr std::uint32_t cnst_objects_block = 3;
constexpr std::uint32_t sound_objects_block = 4;
constexpr std::uint32_t effect_objects_block = 5;
constexpr std::uint32_t animated_objects_block = 6;
constexpr std::uint32_t monster_spawns_block = 8;
constexpr std::uint32_t water_planes_block = 9;
constexpr std::uint32_t warp_objects_block = 10;
constexpr std::uint32_t type11_objects_block = 11;
constexpr std::uint32_t event_objects_block = 12;
// The highest type that `IfoFile::read` accepts. A new type above it needs this raised as well as
// a row in `block_kinds`, or its blocks are refused.
constexpr std::uint32_t last_block_type = event_objects_block;

vosk_core::Result<IfoNpc> read_npc(VoskFileReader& reader) {
    IfoNpc npc;
    VOSK_TRY(npc.object, read_object(reader));
    // Not kept, but it must be read to bring the cursor to the text.
    VOSK_CHECK(reader.read_i32());
    VOSK_TRY(npc.npc_text, reader.read_u8_length_string());
    return npc;
}

vosk_core::Result<IfoSoundObject> read_sound_object(VoskFileReader& reader) {
    IfoSoundObject sound;
    VOSK_TRY(sound.object, read_object(reader));
    VOSK_TRY(sound.sound_path, reader.read_u8_length_string());
    VOSK_TRY(sound.range, reader.read_u32());
    VOSK_TRY(const std::uint32_t interval, reader.read_u32());
    // The stored number is whole seconds; the seconds type is wide enough for any u32.
    sound.interval = std::chrono::seconds(interval);
    return sound;
}

vosk_core::Result<IfoEffectObject> read_effect_object(VoskFileReader& reader) {
    IfoEffectObject effect;
    VOSK_TRY(effect.object, read_object(reader));
    VOSK_TRY(effect.effect_path, reader.read_u8_length_string());
    return effect;
}

vosk_core::Result<IfoEventObject> read_event_object(VoskFileReader& reader) {
    IfoEventObject event;
    VOSK_TRY(event.object, read_object(reader));
    VOSK_TRY(event.quest_trigger_name, reader.read_u8_length_string());
    VOSK_TRY(event.script_function_name, reader.read_u8_length_string());
    return event;
}

// Reads a u32 count and that many spawn entries. `spawns_read` counts the entries of every spawn
// point so far, which together must fit in the file like any other list.
vosk_core::Result<std::vector<IfoMonsterSpawn>> read_spawns(VoskFileReader& reader, std::size_t& spawns_read) {
    std::vector<IfoMonsterSpawn> spawns;
    VOSK_CHECK(read_counted_list(
        reader, spawns, spawn_min_size,
        [](VoskFileReader& r) -> vosk_core::Result<IfoMonsterSpawn> {
            IfoMonsterSpawn spawn;
            // A string stands before the id. Only its length matters here, to reach the fields
            // after it, so it is taken as bytes and dropped.
            VOSK_CHECK(r.read_u8_length_bytes());
            VOSK_TRY(spawn.monster_id, r.read_i32());
            VOSK_TRY(spawn.count, r.read_i32());
            return spawn;
        },
        spawns_read));
    // Added once the list is complete, so the next list is checked against the entries before it.
    // With 3 basic and 2 tactic spawns in the first point, its tactic list is read with a count of
    // 3 and the next point starts at 5.
    spawns_read += spawns.size();
    return spawns;
}

// Both lists pass the same counter on, basic before tactic as they are stored. It is the caller's,
// so it keeps growing from one point to the next.
vosk_core::Result<IfoMonsterSpawnPoint> read_spawn_point(VoskFileReader& reader, std::size_t& spawns_read) {
    IfoMonsterSpawnPoint point;
    VOSK_TRY(point.object, read_object(reader));
    VOSK_CHECK(reader.read_u8_length_bytes());
    VOSK_TRY(point.basic_spawns, read_spawns(reader, spawns_read));
    VOSK_TRY(point.tactic_spawns, read_spawns(reader, spawns_read));
    for (std::int32_t& value : point.spawn_values) {
        VOSK_TRY(value, reader.read_i32());
    }
    return point;
}

vosk_core::Result<std::pair<Vec3<float>, Vec3<float>>> read_water_plane(VoskFileReader& reader) {
    VOSK_TRY(const Vec3<float> first, reader.read_vector3_f32());
    VOSK_TRY(const Vec3<float> second, reader.read_vector3_f32());
    return std::pair{first, second};
}

// What a read collects: the file, and the spawn entries read so far over all spawn points.
struct IfoReadState {
    IfoFile file;
    // Kept beside the file rather than in it, so that it spans all spawn blocks of one read and is
    // not part of the result.
    std::size_t spawns_read = 0;
};

// A block that is one counted list of `ReadRecord` records, appended to `List`.
template <auto List, std::size_t MinSize, auto ReadRecord>
vosk_core::Result<void> read_list_block(VoskFileReader& reader, IfoReadState& state) {
    return read_block_list(reader, state.file.*List, MinSize, ReadRecord);
}

// The lambda is needed because a record reader is called with the reader alone, while
// `read_spawn_point` also takes the running count.
vosk_core::Result<void> read_monster_spawns_block(VoskFileReader& reader, IfoReadState& state) {
    return read_block_list(reader, state.file.monster_spawns, spawn_point_min_size,
                           [&](VoskFileReader& r) { return read_spawn_point(r, state.spawns_read); });
}

vosk_core::Result<void> read_water_planes_block(VoskFileReader& reader, IfoReadState& state) {
    // Stands before the list, so it has to be read first. A later water block replaces this value
    // but appends its planes.
    VOSK_TRY(state.file.water_size, reader.read_f32());
    return read_block_list(reader, state.file.water_planes, water_plane_size, read_water_plane);
}

using IfoBlockKind = BlockKind<IfoReadOptions, IfoReadState>;

// Types 0 and 7 and any type without a row up to `last_block_type` are passed over.
constexpr std::array<IfoBlockKind, 11> block_kinds = {{
    {deco_objects_block, &IfoReadOptions::skip_deco_objects,
     read_list_block<&IfoFile::deco_objects, object_min_size, read_object>},
    {npcs_block, &IfoReadOptions::skip_npcs, read_list_block<&IfoFile::npcs, npc_min_size, read_npc>},
    {cnst_objects_block, &IfoReadOptions::skip_cnst_objects,
     read_list_block<&IfoFile::cnst_objects, object_min_size, read_object>},
    {sound_objects_block, &IfoReadOptions::skip_sound_objects,
     read_list_block<&IfoFile::sound_objects, sound_min_size, read_sound_object>},
    {effect_objects_block, &IfoReadOptions::skip_effect_objects,
     read_list_block<&IfoFile::effect_objects, effect_min_size, read_effect_object>},
    {animated_objects_block, &IfoReadOptions::skip_animated_objects,
     read_list_block<&IfoFile::animated_objects, object_min_size, read_object>},
    {monster_spawns_block, &IfoReadOptions::skip_monster_spawns, read_monster_spawns_block},
    {water_planes_block, &IfoReadOptions::skip_water_planes, read_water_planes_block},
    {warp_objects_block, &IfoReadOptions::skip_warp_objects,
     read_list_block<&IfoFile::warp_objects, object_min_size, read_object>},
    {type11_objects_block, &IfoReadOptions::skip_type11_objects,
     read_list_block<&IfoFile::type11_objects, object_min_size, read_object>},
    {event_objects_block, &IfoReadOptions::skip_event_objects,
     read_list_block<&IfoFile::event_objects, event_min_size, read_event_object>},
}};

} // namespace

// Fields are read in stored order, and a name of 5 bytes makes the record 66 bytes long. The three
// i32 values that are read but not kept still move the cursor; leaving one out would shift every
// field after it by 4 bytes. The minimum record sizes above count them too.
vosk_core::Result<IfoObject> read_object(VoskFileReader& reader) {
    IfoObject object;
    VOSK_TRY(object.name, reader.read_u8_length_string());
    VOSK_TRY(object.warp_id, reader.read_i16());
    VOSK_TRY(object.event_id, reader.read_i16());
    VOSK_CHECK(reader.read_i32());
    VOSK_TRY(object.object_id, reader.read_i32());
    VOSK_CHECK(reader.read_i32());
    VOSK_CHECK(reader.read_i32());
    VOSK_TRY(object.rotation, reader.read_vector4_f32());
    VOSK_TRY(object.position, reader.read_vector3_f32());
    VOSK_TRY(object.scale, reader.read_vector3_f32());
    return object;
}

vosk_core::Result<IfoFile> IfoFile::read(VoskFileReader& reader, const ReadOptions& options) {
    IfoReadState state;
    auto on_block = [&](std::uint32_t type, std::uint32_t offset) -> vosk_core::Result<void> {
        // Checked before the table is consulted, since a type without a row is passed over there:
        // type 7 is ignored, while type 13 fails the whole read.
        if (type > last_block_type) {
            return std::unexpected(vosk_core::Error(fmt::format("Invalid block type {}", type)));
        }
        return read_table_block(block_kinds, reader, type, offset, options, state);
    };
    VOSK_CHECK(for_each_block(reader, on_block));
    // A member of a local is not moved implicitly on return; without the move every list would be
    // copied.
    return std::move(state.file);
}

} // namespace vosk_file_readers
