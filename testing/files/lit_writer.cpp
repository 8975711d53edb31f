/*
 * Serialises a light-map assignment as an object count followed by each object with its parts,
 * where the options can replace a stored count without changing how many records follow.
 */
#include "testing/files/lit_writer.hpp"

namespace vosk_testing_files {

Bytes write_lit(const vosk_file_readers::LitFile& file, const LitWriteOptions& options) {
    ByteWriter out;
    out.u32(options.object_count.value_or(static_cast<std::uint32_t>(file.objects.size())));
    for (std::size_t i = 0; i < file.objects.size(); ++i) {
        const auto& object = file.objects[i];
        // The real count is kept unless the override names this object's index; an index past the
        // last object therefore changes nothing.
        std::uint32_t part_count = static_cast<std::uint32_t>(object.parts.size());
        if (options.part_count && options.part_count->first == i) {
            part_count = options.part_count->second;
        }
        out.u32(part_count).i32(object.object_id);
        for (const auto& part : object.parts) {
            out.u8_string(options.part_name).i32(part.part_index).u8_string(part.lightmap_filename);
            // Eight bytes the reader does not look at.
            out.u32(0xDEADBEEF).u32(0xDEADBEEF).i32(part.atlas_columns).i32(part.atlas_cell);
        }
    }
    return out.take();
}

} // namespace vosk_testing_files
