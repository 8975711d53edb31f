#pragma once

// ICO and CUR images: the directory of images, and the decoding of the largest one. A bitmap image
// (1, 4, 8, 24 or 32 bits per pixel, uncompressed, with its 1-bit mask) decodes to RGBA8; an image
// stored as PNG is handed back as its bytes with the size and pixel format from its header. No side
// may exceed the cursor image limit, and every size and offset is checked against the file.

#include <cstdint>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

struct IcoImage {
    enum class Format : std::uint8_t {
        Rgba8,    // `pixels` holds width × height × 4 bytes R, G, B, A, top row first
        PngRgba8, // `pixels` holds PNG bytes of an 8-bit RGBA image
        PngOther, // `pixels` holds PNG bytes of any other pixel format
    };
    Format format = Format::Rgba8;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes the entry with the most pixels (the first of equals).
[[nodiscard]] vosk_core::Result<IcoImage> decode_ico(ByteView file);

} // namespace vosk_file_readers
