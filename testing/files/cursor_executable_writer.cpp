/*
 * Turns each cursor into a group resource and an image resource, then packs them all into an
 * executable. The image is built first because the group entry records its size.
 */
#include "testing/files/cursor_executable_writer.hpp"

#include "testing/files/ico_writer.hpp"

namespace vosk_testing_files {

std::vector<PeResourceFixture> cursor_resources(const std::vector<CursorFixture>& cursors) {
    std::vector<PeResourceFixture> resources;
    for (const CursorFixture& c : cursors) {
        const Bytes image =
            write_cursor_resource(c.hotspot_x, c.hotspot_y, write_ico_bitmap(c.width, c.height, c.rgba));
        // The height is doubled because a cursor resource counts the colour bitmap and its mask
        // together: a 32-pixel cursor stores 64.
        const CursorGroupEntry entry{static_cast<std::uint16_t>(c.width),
                                     static_cast<std::uint16_t>(c.height * 2),
                                     1,
                                     32,
                                     static_cast<std::uint32_t>(image.size()),
                                     c.image_id};
        // Type 12 is the group and type 1 the image; the group finds its image through image_id.
        resources.push_back({12, c.group_id, {}, write_cursor_group({entry})});
        resources.push_back({1, c.image_id, {}, image});
    }
    return resources;
}

Bytes write_cursor_executable(const std::vector<CursorFixture>& cursors, const PeWriteOptions& options) {
    return write_pe(cursor_resources(cursors), options);
}

} // namespace vosk_testing_files
