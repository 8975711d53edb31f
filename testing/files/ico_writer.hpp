#pragma once

// ICO and CUR fixtures and the pieces of a Windows executable's cursor resources: device-independent
// bitmaps with their 1-bit mask, cursor resources (hotspot + bitmap), cursor-group directories and
// whole ICO/CUR files.

#include <cstdint>
#include <vector>

#include "testing/files/byte_writer.hpp"

namespace vosk_testing_files {

// A bitmap of RGBA8 pixels (top row first) stored bottom-up with 32 bits (alpha kept) or 24 bits per
// pixel, or as 1, 4 or 8-bit indexes into a colour table of the distinct colours in first-seen order
// (at most 2^bits; alpha dropped), followed by the mask (bit set where alpha is 0). The header's
// height is twice `height`.
[[nodiscard]] Bytes write_ico_bitmap(std::uint32_t width, std::uint32_t height, const Bytes& rgba,
                                     std::uint16_t bit_count = 32);

// The data of a cursor resource: u16 hotspot x, u16 hotspot y, then the image.
[[nodiscard]] Bytes write_cursor_resource(std::uint16_t hotspot_x, std::uint16_t hotspot_y, const Bytes& image);

struct CursorGroupEntry {
    std::uint16_t width = 0;
    std::uint16_t height = 0; // twice the image height, as stored
    std::uint16_t planes = 1;
    std::uint16_t bit_count = 32;
    std::uint32_t size = 0; // of the cursor resource, hotspot included
    std::uint16_t id = 0;
};

// A cursor-group directory: reserved 0, type, count, then 14 bytes per entry.
[[nodiscard]] Bytes write_cursor_group(const std::vector<CursorGroupEntry>& entries, std::uint16_t type = 2);

struct IcoFileImage {
    std::uint8_t width = 0;  // 0 means 256
    std::uint8_t height = 0; // 0 means 256
    std::uint16_t planes_or_hotspot_x = 0;
    std::uint16_t bit_count_or_hotspot_y = 0;
    Bytes data; // a bitmap or PNG bytes
};

// An ICO (type 1) or CUR (type 2) file.
[[nodiscard]] Bytes write_ico_file(const std::vector<IcoFileImage>& images, std::uint16_t type = 1);

} // namespace vosk_testing_files
