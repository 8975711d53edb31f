// The PTL reader over arbitrary bytes.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/ptl_writer.hpp"
#include "vosk-file-readers/src/ptl.hpp"

// The read's result is dropped: refusing the input is as good as accepting it, so long as the read
// returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vosk_file_readers::VoskFileReader reader(vosk_file_readers::ByteView(data, size));
    (void)vosk_file_readers::PtlFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using vosk_file_readers::PtlKeyframe;
    using Data = vosk_file_readers::PtlKeyframeData;
    vosk_file_readers::PtlSequence s;
    s.name = "seed";
    s.texture_path = vosk_file_readers::VfsPathBuf("A.DDS");
    s.life = {1, 2};
    s.keyframes = {
        PtlKeyframe{{Data::Size{{1, 2}, {3, 4}}}, {0, 1}, true},
        PtlKeyframe{{Data::Color{{0, 1}, {0, 1}, {0, 1}, {0, 1}}}, {0, 1}, false},
        PtlKeyframe{{Data::Velocity{{0, 1}, {0, 1}, {0, 1}}}, {1, 2}, false},
        PtlKeyframe{{Data::Rotation{{0, 90}}}, {2, 3}, false},
    };
    // The first seed holds the same sequence twice, so the reader must go on from the end of one
    // to the start of the next. The second holds no sequence at all and covers the empty list.
    return {
        vosk_testing_files::write_ptl(vosk_file_readers::PtlFile{{s, s}}),
        vosk_testing_files::write_ptl(vosk_file_readers::PtlFile{}),
    };
}
