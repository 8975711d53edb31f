// TSI sprite atlases.

#include "fuzz/fuzz_target.hpp"
#include "testing/files/tsi_writer.hpp"
#include "vosk-file-readers/src/tsi.hpp"

// Runs the sprite atlas reader once over the input and drops the result, so a failed read is as
// good an outcome as a successful one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    VoskFileReader reader(ByteView(data, size));
    (void)TsiFile::read(reader, {});
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    vosk_file_readers::TsiFile file;
    file.textures = {{"UI.DDS"}, {"EMPTY.DDS"}, {"\xC7\xD1.DDS"}};
    file.sprites = {{"DOT", 1, 1, 1, 1, 0}, {"WIDE", 0, 0, 63, 7, 0}, {"ICON", 10, 20, 41, 51, 2}};
    // The second seed passes 9 as the total sprite count while the file lists three sprites.
    return {vosk_testing_files::write_tsi(file), vosk_testing_files::write_tsi(file, {.total_sprite_count = 9})};
}
