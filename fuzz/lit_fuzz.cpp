// Light-map assignments: counts stay within their limits, and every cell that a part names lies
// inside its light map.

#include <cstdlib>

#include "fuzz/fuzz_target.hpp"
#include "testing/files/lit_writer.hpp"
#include "vosk-file-readers/src/lit.hpp"

// Reads light-map assignments and aborts if there are more objects than the limit allows or if a
// part's cell lies outside its light map. Input that the reader rejects ends the run normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk_file_readers;
    VoskFileReader reader(ByteView(data, size));
    const auto file = LitFile::read(reader, {});
    if (!file) {
        return 0;
    }
    if (file->objects.size() > LitFile::max_object_count) {
        std::abort();
    }
    for (const LitObject& object : file->objects) {
        for (const LitObjectPart& part : object.parts) {
            const auto cell = part.atlas_cell_position();
            // A part without a cell position is passed over. `atlas_columns` bounds the rows as
            // well, since the grid is square: with a value of 4, columns and rows 0 to 3 pass and
            // 4 aborts.
            if (cell && (cell->column < 0 || cell->row < 0 || cell->column >= part.atlas_columns ||
                         cell->row >= part.atlas_columns)) {
                std::abort();
            }
        }
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_file_readers;
    using vosk_testing_files::write_lit;
    LitFile file;
    // One object with two parts, one with none, and one whose file name has bytes outside ASCII.
    file.objects = {
        LitObject{1, {LitObjectPart{"OBJECT_1.DDS", 0, 4, 6}, LitObjectPart{"OBJECT_1.DDS", 1, 0, 3}}},
        LitObject{2, {}},
        LitObject{3, {LitObjectPart{"\xC7\xD1.DDS", 2, 2, 3}}},
    };
    return {write_lit(file), write_lit(LitFile{})};
}
