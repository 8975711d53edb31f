// One terrain block's files: a 65 x 65 height map, its 16 x 16 tile map, a block object file with
// a few hundred objects and the two light-map files. A zone loads up to 64 x 64 blocks, so the
// per-block figure times 4,096 is a whole zone's parse time.

#include <vector>

#include <benchmark/benchmark.h>

#include "testing/files/him_writer.hpp"
#include "testing/files/ifo_writer.hpp"
#include "testing/files/lit_writer.hpp"
#include "testing/files/til_writer.hpp"
#include "vosk-file-readers/src/him.hpp"
#include "vosk-file-readers/src/ifo.hpp"
#include "vosk-file-readers/src/lit.hpp"
#include "vosk-file-readers/src/til.hpp"

namespace {

using namespace vosk_file_readers;
using vosk_testing_files::Bytes;

Bytes block_him() {
    HimFile map{65, 65, {}};
    for (int i = 0; i < 65 * 65; ++i) {
        // Heights climb in steps of 1.5 from 0 to 1464 and restart every 977 samples. As 977 isn't
        // a multiple of 65, the restart falls at a different column each time.
        map.heights.push_back(static_cast<float>(i % 977) * 1.5f);
    }
    return vosk_testing_files::write_him(map);
}

Bytes block_til() {
    TilFile map{16, 16, {}};
    for (std::uint32_t i = 0; i < 16 * 16; ++i) {
        // Gives 256 tile indexes that cycle through 0 to 39.
        map.tile_indexes.push_back(i % 40);
    }
    return vosk_testing_files::write_til(map);
}

// Only the name, the fourth field and the first coordinate vary with i: 7 gives OBJECT_007, 7 and
// 520007. Numbering starts at 0 in each list of block_ifo, so the same names occur in several
// lists.
IfoObject object(int i) {
    return IfoObject{fmt::format("OBJECT_{:03}", i), 0, 0, i, {0, 0, 0, 1}, {520000.0f + i, 519000, 100}, {1, 1, 1}};
}

// 300 objects: decoration and construction objects, NPCs, spawn points, sounds and effects.
Bytes block_ifo() {
    IfoFile block;
    for (int i = 0; i < 160; ++i) {
        block.deco_objects.push_back(object(i));
    }
    for (int i = 0; i < 80; ++i) {
        block.cnst_objects.push_back(object(i));
    }
    // Each pass adds to three lists, so 20 passes make 60 objects, which with the 160 and 80 above
    // come to 300.
    for (int i = 0; i < 20; ++i) {
        block.npcs.push_back(IfoNpc{object(i), "NPC_TEXT"});
        block.monster_spawns.push_back(IfoMonsterSpawnPoint{object(i), {{1, 3}, {2, 2}}, {{3, 1}}, {1, 2, 3, 4}});
        block.sound_objects.push_back(IfoSoundObject{object(i), "SOUND/AMBIENT.WAV", 500, std::chrono::seconds(30)});
    }
    block.water_planes = {{{0, 0, 0}, {16000, 16000, 0}}};
    block.water_size = 16000.0f;
    return vosk_testing_files::write_ifo(block);
}

Bytes block_lit(int objects) {
    LitFile file;
    for (int i = 0; i < objects; ++i) {
        // Object numbers start at 1 while the loop starts at 0, so the first object is 1.
        LitObject lit{i + 1, {}};
        for (int part = 0; part < 3; ++part) {
            // Sixteen consecutive objects share a light-map name, and the last field is the
            // position within that group: i = 17 gives OBJECT1_LIGHTMAP.DDS and 1. The three parts
            // of an object differ only in the part number.
            lit.parts.push_back(LitObjectPart{fmt::format("OBJECT{}_LIGHTMAP.DDS", i / 16), part, 4, i % 16});
        }
        file.objects.push_back(std::move(lit));
    }
    return vosk_testing_files::write_lit(file);
}

// Works for any type with a static read that takes a reader and default options, which the four
// file types here have. The bytes are held by reference, so they must outlive the call; the
// temporaries passed below do, since they last until the end of the calling statement.
template <class T>
void read_one(benchmark::State& state, const Bytes& bytes) {
    for (auto _ : state) {
        VoskFileReader reader(bytes);
        auto file = T::read(reader, {});
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void read_him(benchmark::State& state) {
    read_one<HimFile>(state, block_him());
}
void read_til(benchmark::State& state) {
    read_one<TilFile>(state, block_til());
}
void read_ifo(benchmark::State& state) {
    read_one<IfoFile>(state, block_ifo());
}
void read_lit(benchmark::State& state) {
    // 80 objects make 240 parts over five light-map names.
    read_one<LitFile>(state, block_lit(80));
}
BENCHMARK(read_him);
BENCHMARK(read_til);
BENCHMARK(read_ifo);
BENCHMARK(read_lit);

// Every file of one block, as the zone loader reads them; the time per iteration is one block.
void read_block(benchmark::State& state) {
    const Bytes him = block_him();
    const Bytes til = block_til();
    const Bytes ifo = block_ifo();
    // The object counts mirror block_ifo: 80 for its construction objects and 160 for its
    // decoration objects. Keep them in step so that the block stays consistent.
    const Bytes building_lit = block_lit(80);
    const Bytes object_lit = block_lit(160);
    for (auto _ : state) {
        // The five buffers are encoded once, before the loop, while the readers are made anew so
        // that each pass parses from the first byte.
        VoskFileReader him_reader(him);
        VoskFileReader til_reader(til);
        VoskFileReader ifo_reader(ifo);
        VoskFileReader building_reader(building_lit);
        VoskFileReader object_reader(object_lit);
        auto heights = HimFile::read(him_reader, {});
        auto tiles = TilFile::read(til_reader, {});
        auto objects = IfoFile::read(ifo_reader, {});
        auto buildings = LitFile::read(building_reader, {});
        auto decorations = LitFile::read(object_reader, {});
        // All five results live until the end of the iteration, so freeing them is part of the
        // time for a block.
        benchmark::DoNotOptimize(heights);
        benchmark::DoNotOptimize(tiles);
        benchmark::DoNotOptimize(objects);
        benchmark::DoNotOptimize(buildings);
        benchmark::DoNotOptimize(decorations);
    }
    // One item is one block, so the items-per-second figure reads as blocks per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(read_block);

} // namespace
