#pragma once

// Zone block objects: everything that stands on one terrain block (objects, NPCs, monster spawn
// points, sound and effect emitters, water planes). Values in the file's units (centimetres).

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// The header every record but a water plane begins with.
struct IfoObject {
    std::string name;
    std::int16_t warp_id = 0;
    std::int16_t event_id = 0;
    std::int32_t object_id = 0;
    // A quaternion (x, y, z, w).
    Vec4<float> rotation;
    Vec3<float> position;
    Vec3<float> scale;

    friend bool operator==(const IfoObject&, const IfoObject&) = default;
};

struct IfoNpc {
    IfoObject object;
    std::string npc_text;

    friend bool operator==(const IfoNpc&, const IfoNpc&) = default;
};

struct IfoSoundObject {
    IfoObject object;
    std::string sound_path;
    std::uint32_t range = 0;
    std::chrono::seconds interval{0};

    friend bool operator==(const IfoSoundObject&, const IfoSoundObject&) = default;
};

struct IfoEffectObject {
    IfoObject object;
    std::string effect_path;

    friend bool operator==(const IfoEffectObject&, const IfoEffectObject&) = default;
};

struct IfoEventObject {
    IfoObject object;
    std::string quest_trigger_name;
    std::string script_function_name;

    friend bool operator==(const IfoEventObject&, const IfoEventObject&) = default;
};

struct IfoMonsterSpawn {
    std::int32_t monster_id = 0;
    std::int32_t count = 0;

    friend bool operator==(const IfoMonsterSpawn&, const IfoMonsterSpawn&) = default;
};

struct IfoMonsterSpawnPoint {
    IfoObject object;
    std::vector<IfoMonsterSpawn> basic_spawns;
    std::vector<IfoMonsterSpawn> tactic_spawns;
    std::array<std::int32_t, 4> spawn_values{};

    friend bool operator==(const IfoMonsterSpawnPoint&, const IfoMonsterSpawnPoint&) = default;
};

// A set flag passes over every block of that type without looking at it.
struct IfoReadOptions {
    bool skip_deco_objects = false;
    bool skip_npcs = false;
    bool skip_cnst_objects = false;
    bool skip_sound_objects = false;
    bool skip_effect_objects = false;
    bool skip_animated_objects = false;
    bool skip_monster_spawns = false;
    bool skip_water_planes = false;
    bool skip_warp_objects = false;
    bool skip_type11_objects = false;
    bool skip_event_objects = false;
};

// Immutable after reading; safe to share read-only between threads.
struct IfoFile {
    using ReadOptions = IfoReadOptions;

    // Every list in file order; blocks of one type add up.
    std::vector<IfoObject> deco_objects;
    std::vector<IfoObject> cnst_objects;
    std::vector<IfoObject> animated_objects;
    std::vector<IfoObject> warp_objects;
    std::vector<IfoObject> type11_objects;
    std::vector<IfoNpc> npcs;
    std::vector<IfoSoundObject> sound_objects;
    std::vector<IfoEffectObject> effect_objects;
    std::vector<IfoEventObject> event_objects;
    std::vector<IfoMonsterSpawnPoint> monster_spawns;
    // Each plane by its two corners.
    std::vector<std::pair<Vec3<float>, Vec3<float>>> water_planes;
    // 0.0 when no water block was read, else the last one's value.
    float water_size = 0.0f;

    // Fails with "Unexpected end of file" or "Invalid block type {}"; never gives a partial
    // record. Blocks of types 0 and 7 and skipped blocks are not looked at.
    [[nodiscard]] static vosk_core::Result<IfoFile> read(VoskFileReader& reader, const ReadOptions& options);

    friend bool operator==(const IfoFile&, const IfoFile&) = default;
};

// Reads one object header at the cursor.
[[nodiscard]] vosk_core::Result<IfoObject> read_object(VoskFileReader& reader);

static_assert(VoskFile<IfoFile>);

} // namespace vosk_file_readers
