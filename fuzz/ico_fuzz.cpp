// ICO and CUR images; seeds with every stored pixel layout, so that mutations start from each.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/ico_writer.hpp"
#include "testing/files/png_writer.hpp"
#include "vosk-file-readers/src/ico.hpp"

// Decodes the input as an icon or cursor and discards the result, so a run fails only by crashing
// or through a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vosk_file_readers::decode_ico(vosk_file_readers::ByteView(data, size));
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    // Four pixels with alpha 255, 0, 128 and 255: opaque, fully transparent and half transparent
    // ones in the same image.
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 128, 9, 9, 9, 255};
    // The visible pixels are only red or black, so one bit per pixel can tell them apart; the four
    // colours of `rgba` would not fit the 1-bit seed.
    const Bytes two_colours = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255};
    return {
        write_ico_file({{2, 2, 1, 32, write_ico_bitmap(2, 2, rgba)}}),
        write_ico_file({{2, 2, 3, 4, write_ico_bitmap(2, 2, rgba, 24)}}, 2),
        write_ico_file({{2, 2, 1, 32, write_png(2, 2, rgba)}}),
        write_ico_file({{2, 2, 1, 1, write_ico_bitmap(2, 2, two_colours, 1)}}),
        write_ico_file({{2, 2, 1, 4, write_ico_bitmap(2, 2, rgba, 4)}}),
        write_ico_file({{2, 2, 1, 8, write_ico_bitmap(2, 2, rgba, 8)}}),
    };
}
