/*
 * Fills the sample tree with the tables and small files that describe NPCs, conversations, stores,
 * zones, skies, quests, job classes, warp gates, monster AI and item drops. One set of row counts
 * is chosen by sample size and handed to the builders that scale with it, and each builder stores
 * its finished bytes in the tree under a game path. The builders do not read each other's output:
 * their rows refer to one another through row numbers kept in range by the shared counts, and
 * through fixed names such as "EVENT000", "start" and "trigger-00-000". Changing a count or a name
 * in one builder can therefore leave a row in another pointing at nothing.
 */
#include "testing/sample_data/world_tables.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "testing/files/aip_writer.hpp"
#include "testing/files/chr_writer.hpp"
#include "testing/files/ifo_writer.hpp"
#include "testing/files/qsd_writer.hpp"
#include "testing/files/stb_writer.hpp"
#include "testing/files/zmo_writer.hpp"
#include "testing/files/zon_writer.hpp"
#include "testing/sample_data/event_files.hpp"
#include "testing/sample_data/image_files.hpp"
#include "testing/sample_data/model_files.hpp"
#include "testing/sample_data/zone_terrain_files.hpp"

namespace vosk_testing_sample_data {

namespace {

using vosk_testing_files::StbTable;
using vosk_testing_files::write_stb;

// Table sizes as row counts, not entry counts. Several loops start at row 1 and leave row 0 blank,
// so `npcs` = 8 gives NPCs 1 to 7.
struct WorldCounts {
    std::size_t npcs;
    std::size_t events;
    std::size_t stores;
    std::size_t zones;
    std::size_t skies;
    std::size_t quests;
    std::size_t quest_files;
    std::size_t triggers_per_file;
    std::size_t job_classes;
    std::size_t warp_gates;
    // Must be at least 2, like `stores` and `zones`: rows that refer to these tables take a
    // remainder by count − 1, and a count of 1 would divide by zero.
    std::size_t ai_files;
};

// The small set still satisfies every remainder taken from it. With two AI files, for example, `1
// + n % (2 - 1)` is 1 for each monster, the one row that names a pattern.
WorldCounts world_counts_for(SampleSize size) {
    if (size == SampleSize::Small) {
        return {8, 4, 3, 3, 3, 4, 2, 3, 4, 3, 2};
    }
    return {1500, 300, 100, 100, 20, 1000, 20, 100, 60, 200, 300};
}

// The name-key counts of the string tables `add_data_tables` writes (keys "0" to count − 1). The
// NPC names alternate like the rows: even keys name monsters, odd keys villagers.
constexpr std::size_t npc_name_keys = 8;
constexpr std::size_t store_name_keys = 4;
constexpr std::size_t job_class_name_keys = 4;
// Also the number of motion files: the NPCs share N_0 to N_3 rather than having motions of their
// own.
constexpr std::size_t motions_per_npc = 4;

void put(SampleDataTree& tree, std::string_view path, const StbTable& table,
         const vosk_testing_files::StbWriteOptions& options = {}) {
    // Assigning through the path replaces whatever the tree already held there, so two tables put
    // at one path would leave just the later one.
    tree.files[std::string(path)] = write_stb(table, options);
}

// Makes the change from unsigned row arithmetic to a signed cell value explicit. The arithmetic
// inside the call is still unsigned, so a subtraction there must not go below zero.
std::int64_t as_int(std::size_t n) {
    return static_cast<std::int64_t>(n);
}

// Builds the NPC model list and the NPC table side by side, then the conversations and the stores.
// The number n ties an NPC together: it is the key in the CHR file, the model id and the row in
// LIST_NPC.STB.
void add_npcs(SampleDataTree& tree, const WorldCounts& counts) {
    vosk_file_readers::ChrFile chr;
    chr.skeleton_files.push_back("3DDATA/NPC/SAMPLE/SKELETON.ZMD");
    for (std::uint16_t action = 0; action < motions_per_npc; ++action) {
        chr.motion_files.push_back(fmt::format("3DDATA/MOTION/NPC/N_{}.ZMO", action));
        // The path just added is reused as the tree key, so the model list and the stored motion
        // cannot disagree.
        tree.files[chr.motion_files.back()] = sample_skeleton_motion(action, {});
    }
    StbTable npcs(counts.npcs, 46);
    for (std::size_t n = 1; n < counts.npcs; ++n) {
        vosk_file_readers::NpcModelData model;
        model.name = fmt::format("npc {}", n);
        model.model_ids.push_back(static_cast<std::uint16_t>(n));
        for (std::uint16_t action = 0; action < motions_per_npc; ++action) {
            // Action k goes with entry k of `motion_files`, which holds because that list was
            // filled in action order.
            model.motion_ids.emplace_back(action, action); // the shared motions written below
        }
        chr.npcs.emplace(static_cast<std::uint16_t>(n), std::move(model));
        // Even rows are monsters and odd rows villagers. NPC 2 in the small set gets an AI row,
        // while NPC 3 gets a store and a quest trigger.
        const bool monster = n % 2 == 0;
        // The remainder keeps n's parity only because `npc_name_keys` is even: row 10 takes key 2,
        // a monster's name, and row 11 takes key 3, a villager's. An odd key count would mix the
        // two kinds.
        npcs.set(n, 40, fmt::format("{}", n % npc_name_keys));
        npcs.set_int(n, 2, 200);
        npcs.set_int(n, 3, 500);
        npcs.set_int(n, 4, 100 + as_int(n % 5) * 10);
        npcs.set_int(n, 7, as_int(1 + n % 99));
        npcs.set_int(n, 8, as_int(50 + 20 * n));
        npcs.set_int(n, 9, as_int(10 + n));
        npcs.set_int(n, 10, 40);
        npcs.set_int(n, 11, 20);
        npcs.set_int(n, 12, 10);
        npcs.set_int(n, 13, 15);
        npcs.set_int(n, 14, 100);
        // Monsters get a row from 1 to `ai_files` − 1, which are the rows of FILE_AI.STB that hold
        // a path; villagers get 0, the blank row.
        npcs.set_int(n, 16, monster ? as_int(1 + n % (counts.ai_files - 1)) : 0);
        if (monster) {
            npcs.set_int(n, 18, as_int(n % 5));
            npcs.set_int(n, 19, 30);
            npcs.set_int(n, 20, 50);
            npcs.set_int(n, 26, 150);
            npcs.set_int(n, 27, as_int(1 + n % 3)); // one of the target-mark sheet's rings
        } else {
            // Skips the blank store row 0. With three stores, NPC 1 gets store 2 and NPC 3 also
            // gets 1 + 3 % 2 = 2.
            npcs.set_int(n, 21, as_int(1 + n % (counts.stores - 1)));
            npcs.set_int(n, 27, 999);
            // Formats to "trigger-00-000", the first trigger of the first quest file. It has to
            // match the name format used in `add_quests`.
            npcs.set(n, 41, fmt::format("trigger-{:02}-{:03}", 0, 0));
        }
        npcs.set_int(n, 30, 1);
        npcs.set_int(n, 39, 255'128'064);
    }
    tree.files["3DDATA/NPC/LIST_NPC.CHR"] = vosk_testing_files::write_chr(chr);
    put(tree, "3DDATA/STB/LIST_NPC.STB", npcs);

    StbTable events(counts.events, 4);
    const vosk_testing_files::Bytes conversation = sample_conversation();
    // Starts at row 0, unlike the NPC and store loops, because the zones' NPC refers to
    // "EVENT000". Each row has its own path, but all of them hold the same conversation bytes.
    for (std::size_t n = 0; n < counts.events; ++n) {
        events.set_row_name(n, fmt::format("EVENT{:03}", n));
        events.set(n, 0, "talk");
        events.set(n, 3, fmt::format("3DDATA/EVENT/SAMPLE_{:03}.CON", n));
        tree.files[fmt::format("3DDATA/EVENT/SAMPLE_{:03}.CON", n)] = conversation;
    }
    put(tree, "3DDATA/STB/LIST_EVENT.STB", events);

    StbTable sell(counts.stores, 12);
    for (std::size_t n = 1; n < counts.stores; ++n) {
        sell.set(n, 1, fmt::format("{}", n % store_name_keys));
        for (std::size_t slot = 0; slot < 10; ++slot) {
            // The thousands run from 1 to 14 and the rest is slot + 1. Store 1 has 2001 in slot 0
            // and 11010 in slot 9; store 5 wraps round to 1010 in slot 9. The ten slots fill
            // columns 2 to 11, the last of the table.
            sell.set_int(n, 2 + slot, as_int((1 + (n + slot) % 14) * 1000 + 1 + slot));
        }
    }
    put(tree, "3DDATA/STB/LIST_SELL.STB", sell);
}

// One ZON file per zone and one IFO block at (31, 32) holding an NPC, a spawn point and an event
// object.
void add_zone_files(SampleDataTree& tree, std::size_t zone) {
    // Must give the same folder that `add_zones_and_skies` passes to `set_zone_row`, since the
    // zone row names ZONE.ZON inside it.
    const std::string directory = fmt::format("3DDATA/MAPS/SAMPLE/Z{:03}", zone);
    vosk_file_readers::ZonFile zon;
    zon.grid_per_patch = 4.0f;
    zon.grid_size = 250.0f;
    // The names "start" and "revive" are the ones each zone row gives in columns 2 and 3, and warp
    // gates also arrive at "start".
    zon.event_positions.push_back({"start", {5200.0f, 0.0f, 5300.0f}});
    zon.event_positions.push_back({"revive", {5250.0f, 0.0f, 5350.0f}});
    tree.files[directory + "/ZONE.ZON"] = vosk_testing_files::write_zon(zon);

    vosk_file_readers::IfoFile ifo;
    vosk_file_readers::IfoNpc npc;
    npc.object.object_id = 1;
    npc.object.rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    npc.npc_text = "EVENT000";
    ifo.npcs.push_back(npc);
    vosk_file_readers::IfoMonsterSpawnPoint spawn;
    spawn.basic_spawns.push_back({2, 3});
    spawn.spawn_values = {5, 10, 20, 1};
    ifo.monster_spawns.push_back(spawn);
    vosk_file_readers::IfoEventObject event;
    event.object.event_id = 1;
    ifo.event_objects.push_back(event);
    tree.files[directory + "/31_32.IFO"] = vosk_testing_files::write_ifo(ifo);
}

// Fills one zone row and stores the minimap it names. The folder is a parameter because the title
// zone does not follow the numbered folder pattern.
void set_zone_row(SampleDataTree& tree, StbTable& zones, std::size_t n, const std::string& directory,
                  const WorldCounts& counts) {
    zones.set(n, 1, directory + "/ZONE.ZON");
    zones.set(n, 2, "start");
    zones.set(n, 3, "revive");
    zones.set(n, 5, "3DDATA/MUSIC/DAY.OGG");
    zones.set(n, 6, "3DDATA/MUSIC/NIGHT.OGG");
    zones.set_int(n, 7, as_int(n % counts.skies));
    zones.set(n, 8, directory + "/MINIMAP.DDS");
    tree.files[directory + "/MINIMAP.DDS"] = sample_dds(64, {70, 110, 60, 255});
    // The map's corner is zone 1's first terrain block, where its generated minimap starts.
    zones.set_int(n, 9, as_int(first_terrain_block));
    zones.set_int(n, 10, as_int(first_terrain_block));
    zones.set(n, 11, directory + "/DECO.ZSC");
    zones.set(n, 12, directory + "/CNST.ZSC");
    zones.set_int(n, 20, 1);
    zones.set_int(n, 25, 6000);
    zones.set(n, 26, "Z001");
}

// A camera motion of `frames` frames at 10 a second: bones 0 to 3 are the eye (`eye_at(frame)`),
// the target (`target_at(frame)`), the up direction and the lens (field of view in degrees, near
// and far planes), in game units around the zone's middle.
template <class EyeAt, class TargetAt>
void add_camera_motion(SampleDataTree& tree, const std::string& path, std::size_t frames, EyeAt eye_at,
                       TargetAt target_at) {
    vosk_file_readers::ZmoFile motion;
    motion.fps = 10;
    motion.num_frames = frames;
    vosk_file_readers::ZmoChannel::Position eye, target, up, lens;
    // All four tracks grow together in this loop, so each has exactly `num_frames` values. The
    // lens is no position, but its three numbers travel in a position track like the others.
    for (std::size_t f = 0; f < motion.num_frames; ++f) {
        eye.values.push_back(eye_at(f));
        target.values.push_back(target_at(f));
        up.values.push_back({0.0f, 0.0f, 100.0f});
        lens.values.push_back({45.0f, 10.0f, 200000.0f});
    }
    motion.channels.emplace_back(0, vosk_file_readers::ZmoChannel{eye});
    motion.channels.emplace_back(1, vosk_file_readers::ZmoChannel{target});
    motion.channels.emplace_back(2, vosk_file_readers::ZmoChannel{up});
    motion.channels.emplace_back(3, vosk_file_readers::ZmoChannel{lens});
    tree.files[path] = vosk_testing_files::write_zmo(motion);
}

using Point = vosk_file_readers::Vec3<float>;

// At t = 0 this gives `from` and at t = 1 it gives `to`; t is not clamped, so callers keep it
// within 0 to 1.
Point between(Point from, Point to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}

// A camera moving in a straight line over 12 frames, eye and target alike.
void add_camera_move(SampleDataTree& tree, const std::string& path, Point eye_from, Point eye_to, Point target_from,
                     Point target_to) {
    constexpr std::size_t frames = 12;
    // Divides by frames − 1 so that the last frame, 11 / 11, lands on the end point. A motion that
    // starts there then follows without a jump.
    const auto t = [](std::size_t f) { return static_cast<float>(f) / static_cast<float>(frames - 1); };
    add_camera_motion(
        tree, path, frames, [&](std::size_t f) { return between(eye_from, eye_to, t(f)); },
        [&](std::size_t f) { return between(target_from, target_to, t(f)); });
}

// The title camera flies slowly over the title zone.
void add_title_camera_motion(SampleDataTree& tree) {
    constexpr std::size_t frames = 40;
    add_camera_motion(
        tree, "3DDATA/TITLE/CAMERA01_INTRO01.ZMO", frames,
        [](std::size_t f) {
            // Divides by the full frame count, so the last frame is at 39 / 40 and the eye stops
            // at x = −2050, just short of −2000.
            const float t = static_cast<float>(f) / static_cast<float>(frames);
            return Point{-4000.0f + 2000.0f * t, -6000.0f, 4500.0f};
        },
        [](std::size_t) {
            return Point{2000.0f, 3000.0f, 0.0f};
        });
}

// The character-select camera: it comes down from the title flight to stand before the five
// character slots, north of them and looking south at them (the characters face north, away from
// the zone's middle, on an arc around it), and leaves them rising when a character enters the game.
// Character creation turns it to the preview, which stands 7.5 m up south of the slots facing north
// as well, and back.
void add_character_select_camera_motions(SampleDataTree& tree) {
    const Point before_slots{0.0f, 1550.0f, 260.0f};
    const Point slots{0.0f, 650.0f, 170.0f};
    // The moves are chained by shared points: this one ends at `before_slots`, where both the
    // entering and the creation move begin, and the return from creation is the creation move with
    // its ends swapped. Changing a literal in one call instead of the constant would make the view
    // jump.
    add_camera_move(tree, "3DDATA/TITLE/CAMERA01_INSELECT01.ZMO", {0.0f, 3000.0f, 1500.0f}, before_slots, slots, slots);
    add_camera_move(tree, "3DDATA/TITLE/CAMERA01_INGAME01.ZMO", before_slots, {0.0f, 1550.0f, 1500.0f}, slots, slots);
    const Point preview{5.0f, 18.0f, 870.0f};
    const Point before_preview{5.0f, 580.0f, 920.0f};
    add_camera_move(tree, "3DDATA/TITLE/CAMERA01_CREATE01.ZMO", before_slots, before_preview, slots, preview);
    add_camera_move(tree, "3DDATA/TITLE/CAMERA01_OUTCREATE01.ZMO", before_preview, before_slots, preview, slots);
}

// Zone 4, the login screen's title zone, has a terrain of its own (zone_terrain_files.hpp).
constexpr std::size_t title_zone = 4;

void add_zones_and_skies(SampleDataTree& tree, const WorldCounts& counts) {
    // The small set has three zones, yet row 4 must exist for the title zone, so the table gets at
    // least five rows. Row 3 then stays blank.
    StbTable zones(std::max(counts.zones, title_zone + 1), 27);
    for (std::size_t n = 1; n < counts.zones; ++n) {
        // The title zone is left out here and gets its row after the loop, which also covers a
        // count too small for the loop to reach it.
        if (n != title_zone) {
            set_zone_row(tree, zones, n, fmt::format("3DDATA/MAPS/SAMPLE/Z{:03}", n), counts);
            add_zone_files(tree, n);
        }
    }
    set_zone_row(tree, zones, title_zone, title_zone_folder, counts);
    add_title_camera_motion(tree);
    add_character_select_camera_motions(tree);
    put(tree, "3DDATA/STB/LIST_ZONE.STB", zones);

    StbTable skies(counts.skies, 18);
    for (std::size_t n = 0; n < counts.skies; ++n) {
        skies.set(n, 0, fmt::format("3DDATA/SKY/SKY{:02}.ZMS", n));
        skies.set(n, 1, fmt::format("3DDATA/SKY/DAY{:02}.DDS", n));
        skies.set(n, 2, fmt::format("3DDATA/SKY/NIGHT{:02}.DDS", n));
        tree.files[fmt::format("3DDATA/SKY/DAY{:02}.DDS", n)] = sample_dds(32, {120, 170, 230, 255});
        tree.files[fmt::format("3DDATA/SKY/NIGHT{:02}.DDS", n)] = sample_dds(32, {10, 15, 40, 255});
        for (std::size_t column = 6; column < 18; ++column) {
            // Lowers each three-digit group by 10 per column, from 140140140 in column 6 to
            // 30030030 in column 17. The subtraction is unsigned and would wrap from column 21 on.
            skies.set_int(n, column, as_int(200'200'200 - column * 10'010'010));
        }
    }
    put(tree, "3DDATA/STB/LIST_SKY.STB", skies);
}

// Writes the quest notes and the quest table with matching row numbers, then the trigger files.
// Quests start at row 1, quest files at row 0.
void add_quests(SampleDataTree& tree, const WorldCounts& counts) {
    StbTable strings(counts.quests, 2);
    StbTable quests(counts.quests, 3);
    for (std::size_t n = 1; n < counts.quests; ++n) {
        strings.set(n, 1, fmt::format("Quest note {}", n));
        quests.set_int(n, 1, n % 2 == 0 ? 600 : 0);
        quests.set(n, 2, "Q001");
    }
    put(tree, "3DDATA/QUESTDATA/QUEST_S.STB", strings, {.wide_strings = true});
    put(tree, "3DDATA/STB/LIST_QUEST.STB", quests);

    StbTable files(counts.quest_files, 1);
    for (std::size_t file = 0; file < counts.quest_files; ++file) {
        const std::string path = fmt::format("3DDATA/QUESTDATA/SAMPLE_{:02}.QSD", file);
        files.set(file, 0, path);
        vosk_testing_files::QsdFixture qsd;
        // The group has to exist before the loop, which appends to `groups.back()`.
        qsd.groups.emplace_back();
        for (std::size_t trigger = 0; trigger < counts.triggers_per_file; ++trigger) {
            qsd.groups.back().triggers.push_back({fmt::format("trigger-{:02}-{:03}", file, trigger), 0, {}, {}});
        }
        tree.files[path] = vosk_testing_files::write_qsd(qsd);
    }
    put(tree, "3DDATA/STB/LIST_QUESTDATA.STB", files);
}

void add_classes_gates_and_ai(SampleDataTree& tree, const WorldCounts& counts) {
    StbTable classes(counts.job_classes, 10);
    for (std::size_t n = 1; n < counts.job_classes; ++n) {
        // Gives a class one to eight jobs, in columns 1 to 8 at most, so column 9 stays free for
        // the name key. Class 3 gets four jobs with the values 3, 13, 23 and 33; class 8 wraps
        // round to a single job.
        for (std::size_t job = 0; job < 1 + n % 8; ++job) {
            classes.set_int(n, 1 + job, as_int(job * 10 + n % 10));
        }
        classes.set(n, 9, fmt::format("{}", n % job_class_name_keys));
    }
    put(tree, "3DDATA/STB/LIST_CLASS.STB", classes);

    StbTable warps(counts.warp_gates, 3);
    for (std::size_t n = 1; n < counts.warp_gates; ++n) {
        // Leads to a zone from 1 to `zones` − 1, never the blank row 0. With three zones, gate 1
        // leads to zone 2 and gate 2 to zone 1.
        warps.set_int(n, 1, as_int(1 + n % (counts.zones - 1)));
        warps.set(n, 2, "start");
    }
    put(tree, "3DDATA/STB/WARP.STB", warps);

    StbTable ai_strings(counts.ai_files, 2);
    StbTable ai_files(counts.ai_files, 1);
    // Row n pairs a pattern file with its cry in the other table. Row 0 stays blank in both, as
    // villagers carry 0 for their AI.
    for (std::size_t n = 1; n < counts.ai_files; ++n) {
        ai_strings.set(n, 1, fmt::format("Monster cry {}", n));
        const std::string path = fmt::format("3DDATA/AI/SAMPLE_{:03}.AIP", n);
        ai_files.set(n, 0, path);
        vosk_testing_files::AipFixture aip;
        aip.idle_interval = 4;
        aip.name = fmt::format("pattern {}", n);
        tree.files[path] = vosk_testing_files::write_aip(aip);
    }
    put(tree, "3DDATA/AI/AI_S.STB", ai_strings, {.wide_strings = true});
    put(tree, "3DDATA/STB/FILE_AI.STB", ai_files);
}

// Each row draws from item codes in its first 30 columns and four groups of five after column 30.
void add_drops(SampleDataTree& tree) {
    StbTable drops(6, 51);
    for (std::size_t row = 0; row < 6; ++row) {
        for (std::size_t column = 0; column < 30; ++column) {
            // Columns 0 to 3 hold the small numbers 1 to 4 and the rest hold codes from 10001 to
            // 14001: column 4 gives 14001 and column 5 gives 10001. These are the same in each
            // row.
            drops.set_int(row, column, column < 4 ? as_int(column + 1) : as_int((10 + column % 5) * 1000 + 1));
        }
        // Column 30 is left unset; the groups are columns 31 to 35, 36 to 40, 41 to 45 and 46 to
        // 50.
        for (std::size_t column = 31; column < 51; ++column) {
            // Here the row shows in the last digits: column 31 gives 5001 in row 0 and 5003 in row
            // 2, so a test can tell which row was used.
            drops.set_int(row, column, as_int((1 + column % 9) * 1000 + 1 + row));
        }
    }
    put(tree, "3DDATA/STB/ITEM_DROP.STB", drops);
}

} // namespace

// The same counts must reach all the builders that take them, as those are what keep references
// between tables in range. The drop table has a fixed size and needs none.
void add_world_tables(SampleDataTree& tree, SampleSize size) {
    const WorldCounts counts = world_counts_for(size);
    add_npcs(tree, counts);
    add_zones_and_skies(tree, counts);
    add_quests(tree, counts);
    add_classes_gates_and_ai(tree, counts);
    add_drops(tree);
}

} // namespace vosk_testing_sample_data
