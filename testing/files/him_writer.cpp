#include "testing/files/him_writer.hpp"

namespace vosk_testing_files {

Bytes write_him(const vosk_file_readers::HimFile& file) {
    ByteWriter out;
    // The eight bytes after the size are not read; non-zero shows that they are ignored.
    out.i32(file.width).i32(file.height).u32(0xDEADBEEF).u32(0xDEADBEEF);
    for (float height : file.heights) {
        out.f32(height);
    }
    return out.take();
}

} // namespace vosk_testing_files
