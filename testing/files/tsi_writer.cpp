/*
 * Writes the texture list, the total sprite count, then one group per entry of `sizes`, which
 * comes from the options or is counted by texture_id.
 */
#include "testing/files/tsi_writer.hpp"

#include <algorithm>

namespace vosk_testing_files {

Bytes write_tsi(const vosk_file_readers::TsiFile& file, const TsiWriteOptions& options) {
    std::vector<std::uint16_t> sizes;
    if (options.group_sizes) {
        sizes = *options.group_sizes;
    } else {
        for (std::size_t t = 0; t < file.textures.size(); ++t) {
            sizes.push_back(static_cast<std::uint16_t>(
                std::count_if(file.sprites.begin(), file.sprites.end(), [&](const vosk_file_readers::TsiSprite& s) {
                    return static_cast<std::size_t>(s.texture_id) == t;
                })));
        }
    }
    ByteWriter w;
    w.u16(static_cast<std::uint16_t>(file.textures.size()));
    for (const auto& texture : file.textures) {
        w.u16_string(texture.filename).u32(0xFFFFFFFF);
    }
    w.u16(options.total_sprite_count.value_or(static_cast<std::uint16_t>(file.sprites.size())));
    std::size_t next = 0;
    for (const std::uint16_t size : sizes) {
        w.u16(size);
        // `next` runs on across groups, so sprites are handed out in order, whatever their
        // texture_id. When they run out, the stored size stays as given: sizes 2 and 3 with 4
        // sprites write two records in each group.
        for (std::size_t i = 0; i < size && next < file.sprites.size(); ++i, ++next) {
            const auto& s = file.sprites[next];
            w.i16(s.texture_id).i32(s.left).i32(s.top).i32(s.right).i32(s.bottom).u32(0xAAAAAAAA);
            w.fixed_string(s.name, 32);
        }
    }
    return w.take();
}

} // namespace vosk_testing_files
