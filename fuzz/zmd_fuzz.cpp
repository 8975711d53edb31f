// The skeleton reader over arbitrary bytes, and over seeds in both versions.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/zmd_writer.hpp"
#include "vosk-file-readers/src/zmd.hpp"

// Runs the skeleton reader once over the input and drops the result, whether it succeeds or fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    (void)vosk_file_readers::ZmdFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    vosk_file_readers::ZmdFile skeleton;
    // Two bones and one dummy bone are written in both versions from the same data, so the seeds
    // differ just by what the version changes.
    skeleton.bones = {{0, {0, 0, 0}, {0, 0, 0, 1}}, {0, {1, 2, 3}, {0, 1, 0, 0}}};
    skeleton.dummy_bones = {{1, {4, 5, 6}, {0, 0, 1, 0}}};
    return {
        vosk_testing_files::write_zmd(skeleton, {.version = 3}),
        vosk_testing_files::write_zmd(skeleton, {.version = 2}),
    };
}
