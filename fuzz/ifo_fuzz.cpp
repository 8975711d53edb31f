// Zone block objects, read with every block type and with the server's skip flags.

#include <vector>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/ifo_writer.hpp"
#include "vosk-file-readers/src/ifo.hpp"

// Parses the same input twice, first with default options and then with eight kinds of block
// skipped, so both the reading and the skipping paths run. The parsed blocks are discarded. The
// seeds are a block with objects of many kinds, an empty one and a hand-made block table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    // No flag is set here for NPCs, monster spawns or event objects.
    IfoReadOptions server;
    server.skip_deco_objects = true;
    server.skip_cnst_objects = true;
    server.skip_sound_objects = true;
    server.skip_effect_objects = true;
    server.skip_animated_objects = true;
    server.skip_water_planes = true;
    server.skip_warp_objects = true;
    server.skip_type11_objects = true;
    for (const IfoReadOptions& options : {IfoReadOptions{}, server}) {
        // Each pass needs its own reader: a reader moves forward as it reads, and the second pass
        // must start at the first byte again.
        VoskFileReader reader(ByteView(data, size));
        (void)IfoFile::read(reader, options);
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_file_readers;
    using namespace vosk_testing_files;
    const IfoObject object{"tree", 1, 2, 3, {0, 0, 0, 1}, {100, 200, 300}, {1, 1, 1}};
    IfoFile block;
    block.deco_objects = {object, object};
    block.cnst_objects = {object};
    block.animated_objects = {object};
    block.warp_objects = {object};
    block.type11_objects = {object};
    block.npcs = {IfoNpc{object, "TALK"}};
    block.sound_objects = {IfoSoundObject{object, "SOUND/A.WAV", 500, std::chrono::seconds(30)}};
    block.effect_objects = {IfoEffectObject{object, "EFFECT/A.EFT"}};
    block.event_objects = {IfoEventObject{object, "trigger", "function"}};
    // The two lists differ in length, one entry against two, so a mix-up of their counts would
    // change the layout.
    block.monster_spawns = {IfoMonsterSpawnPoint{object, {{1, 2}}, {{3, 4}, {5, 6}}, {1, 2, 3, 4}}};
    block.water_planes = {{{0, 0, 0}, {10, 10, 0}}};
    block.water_size = 10.0f;

    const std::vector<IfoObject> objects = {object};
    // Type 1 comes twice, so the reader meets a repeated block type; type 7 carries just three
    // bytes and type 0 none.
    const std::vector<TableBlock> mixed = {
        {1, ifo_objects_block(objects), {}},
        {7, Bytes{1, 2, 3}, {}},
        {1, ifo_objects_block(objects), {}},
        {0, {}, {}},
    };
    return {write_ifo(block), write_ifo(IfoFile{}), write_block_table(mixed)};
}
