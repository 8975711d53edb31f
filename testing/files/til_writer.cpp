#include "testing/files/til_writer.hpp"

namespace vosk_testing_files {

Bytes write_til(const vosk_file_readers::TilFile& file) {
    ByteWriter out;
    out.i32(file.width).i32(file.height);
    for (std::uint32_t index : file.tile_indexes) {
        // The three bytes before each index are not read; non-zero shows that they are ignored.
        out.u8(0xA1).u8(0xB2).u8(0xC3).u32(index);
    }
    return out.take();
}

} // namespace vosk_testing_files
