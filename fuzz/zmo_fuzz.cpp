// The motion reader over arbitrary bytes, with and without the frame data, and over seeds with and
// without an event block.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/zmo_writer.hpp"
#include "vosk-file-readers/src/zmo.hpp"

// Reads the same bytes twice, first in full and then with the animation skipped, and drops both
// results. The second pass runs even if the first fails, since the two take different ways through
// the reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool skip : {false, true}) {
        // A new reader for each pass starts again at the first byte.
        vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
        (void)vosk_file_readers::ZmoFile::read(reader, {.skip_animation = skip});
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_file_readers::ZmoChannel;
    vosk_file_readers::ZmoFile motion;
    motion.fps = 30;
    motion.num_frames = 2;
    // Each channel that holds keys has two, matching num_frames; the Empty channel has none.
    motion.channels = {
        {0, {ZmoChannel::Position{{{1, 2, 3}, {4, 5, 6}}}}},
        {0, {ZmoChannel::Rotation{{{0, 0, 0, 1}, {0, 1, 0, 0}}}}},
        {1, {ZmoChannel::Empty{}}},
        {2, {ZmoChannel::UV1{{{0, 1}, {1, 0}}}}},
        {3, {ZmoChannel::Scale{{1, 2}}}},
    };
    std::vector<std::vector<std::uint8_t>> seeds = {vosk_testing_files::write_zmo(motion)};
    // Seeds are written as the motion grows: the first has no events, the second adds one value
    // per frame, and the third keeps those and adds an interval and a gap of 5.
    motion.frame_events = {0, 21};
    seeds.push_back(vosk_testing_files::write_zmo(motion));
    motion.interpolation_interval = 33;
    seeds.push_back(vosk_testing_files::write_zmo(motion, {.gap = 5}));
    return seeds;
}
