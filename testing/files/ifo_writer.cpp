/*
 * Serialises a zone record into typed blocks and hands them to the block table writer. Most blocks
 * are a count followed by records, which one template writes with a callback per record kind.
 * Those records start with the same object layout, and the callbacks append only what their kind
 * adds. The single-block functions can also be called on their own, so a test can put together a
 * table with chosen blocks.
 */
#include "testing/files/ifo_writer.hpp"

#include <vector>

namespace vosk_testing_files {

namespace {

// The count comes from the span, so it matches the records written. The callback appends to the
// shared writer and must write the whole record, as no record length is stored.
template <class T, class F>
Bytes block(std::span<const T> records, F&& write_record) {
    ByteWriter out;
    out.u32(static_cast<std::uint32_t>(records.size()));
    for (const T& record : records) {
        write_record(out, record);
    }
    return out.take();
}

// The name in front of each spawn is a fixed text, since the record has no field for it.
void write_spawns(ByteWriter& out, const std::vector<vosk_file_readers::IfoMonsterSpawn>& spawns) {
    out.u32(static_cast<std::uint32_t>(spawns.size()));
    for (const auto& spawn : spawns) {
        out.u8_string("monster").i32(spawn.monster_id).i32(spawn.count);
    }
}

} // namespace

void write_ifo_object(ByteWriter& out, const vosk_file_readers::IfoObject& object) {
    // The -1 values fill fields that the record does not carry; they hold the later fields at
    // their positions.
    out.u8_string(object.name).i16(object.warp_id).i16(object.event_id).i32(-1).i32(object.object_id).i32(-1).i32(-1);
    // The rotation goes before the position, with w last.
    out.vec4(object.rotation.x, object.rotation.y, object.rotation.z, object.rotation.w);
    out.vec3(object.position.x, object.position.y, object.position.z);
    out.vec3(object.scale.x, object.scale.y, object.scale.z);
}

Bytes ifo_objects_block(std::span<const vosk_file_readers::IfoObject> objects) {
    return block(objects, write_ifo_object);
}

Bytes ifo_npcs_block(std::span<const vosk_file_readers::IfoNpc> npcs) {
    return block(npcs, [](ByteWriter& out, const vosk_file_readers::IfoNpc& npc) {
        write_ifo_object(out, npc.object);
        out.i32(-1).u8_string(npc.npc_text);
    });
}

Bytes ifo_sound_objects_block(std::span<const vosk_file_readers::IfoSoundObject> sounds) {
    return block(sounds, [](ByteWriter& out, const vosk_file_readers::IfoSoundObject& sound) {
        write_ifo_object(out, sound.object);
        // The interval is written as a plain tick count in the duration type's own unit.
        out.u8_string(sound.sound_path).u32(sound.range).u32(static_cast<std::uint32_t>(sound.interval.count()));
    });
}

Bytes ifo_effect_objects_block(std::span<const vosk_file_readers::IfoEffectObject> effects) {
    return block(effects, [](ByteWriter& out, const vosk_file_readers::IfoEffectObject& effect) {
        write_ifo_object(out, effect.object);
        out.u8_string(effect.effect_path);
    });
}

Bytes ifo_monster_spawns_block(std::span<const vosk_file_readers::IfoMonsterSpawnPoint> points) {
    return block(points, [](ByteWriter& out, const vosk_file_readers::IfoMonsterSpawnPoint& point) {
        write_ifo_object(out, point.object);
        out.u8_string("spawn point");
        // Both lists carry their own count, so an empty one still takes four bytes. The values
        // after them have no count: a reader must know how many there are.
        write_spawns(out, point.basic_spawns);
        write_spawns(out, point.tactic_spawns);
        for (std::int32_t value : point.spawn_values) {
            out.i32(value);
        }
    });
}

// Does not use the shared template, because the water size stands before the plane count and the
// planes have no object part.
Bytes ifo_water_block(
    float water_size,
    std::span<const std::pair<vosk_file_readers::Vec3<float>, vosk_file_readers::Vec3<float>>> planes) {
    ByteWriter out;
    out.f32(water_size).u32(static_cast<std::uint32_t>(planes.size()));
    for (const auto& [first, second] : planes) {
        out.vec3(first.x, first.y, first.z).vec3(second.x, second.y, second.z);
    }
    return out.take();
}

Bytes ifo_event_objects_block(std::span<const vosk_file_readers::IfoEventObject> events) {
    return block(events, [](ByteWriter& out, const vosk_file_readers::IfoEventObject& event) {
        write_ifo_object(out, event.object);
        out.u8_string(event.quest_trigger_name).u8_string(event.script_function_name);
    });
}

Bytes write_ifo(const vosk_file_readers::IfoFile& file) {
    // The first number is the block type, and 7 is not written. Empty lists still give a block: a
    // count of 0 for the record kinds, and the size plus a count of 0 for water. Types 1, 3, 6, 10
    // and 11 share the plain object layout, so only the number tells them apart.
    const std::vector<TableBlock> blocks = {
        {1, ifo_objects_block(file.deco_objects), {}},
        {2, ifo_npcs_block(file.npcs), {}},
        {3, ifo_objects_block(file.cnst_objects), {}},
        {4, ifo_sound_objects_block(file.sound_objects), {}},
        {5, ifo_effect_objects_block(file.effect_objects), {}},
        {6, ifo_objects_block(file.animated_objects), {}},
        {8, ifo_monster_spawns_block(file.monster_spawns), {}},
        {9, ifo_water_block(file.water_size, file.water_planes), {}},
        {10, ifo_objects_block(file.warp_objects), {}},
        {11, ifo_objects_block(file.type11_objects), {}},
        {12, ifo_event_objects_block(file.event_objects), {}},
    };
    return write_block_table(blocks);
}

} // namespace vosk_testing_files
