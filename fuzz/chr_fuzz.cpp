// The CHR reader over arbitrary bytes.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/chr_writer.hpp"
#include "vosk-file-readers/src/chr.hpp"

// Returns 0 whether or not the bytes parse, so both kinds of input can enter the corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    (void)vosk_file_readers::ChrFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_file_readers::ChrFile;
    using vosk_file_readers::NpcModelData;
    ChrFile file;
    file.skeleton_files = {"3DDATA/NPC/A.ZMD"};
    file.motion_files = {"3DDATA/MOTION/A.ZMO", "3DDATA/MOTION/B.ZMO"};
    file.effect_files = {"3DDATA/EFFECT/A.EFT"};
    file.npcs[0] = NpcModelData{0, "first", {1, 2, 3}, {{0, 0}, {1, 1}}, {{4, 0}}};
    // Keys 0 and 3 leave 1 and 2 unused, and this entry has an empty name and empty lists beside
    // the filled one above.
    file.npcs[3] = NpcModelData{0, "", {}, {}, {}};
    vosk_testing_files::ChrWriteOptions negative;
    // Set to -1 although two motion files are listed, so one seed starts from a negative count.
    negative.motion_count = -1;
    return {
        vosk_testing_files::write_chr(file),
        vosk_testing_files::write_chr(file, negative),
        vosk_testing_files::write_chr(ChrFile{}),
    };
}
