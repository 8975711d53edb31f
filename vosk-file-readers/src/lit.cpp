#include "vosk-file-readers/src/lit.hpp"

#include <fmt/format.h>

#include "vosk-file-readers/src/count_check.hpp"

namespace vosk_file_readers {

namespace {

// The smallest stored part: one with empty strings.
constexpr std::size_t part_min_size = 1 + 4 + 1 + 8 + 4 + 4;

vosk_core::Result<LitObjectPart> read_part(VoskFileReader& reader) {
    LitObjectPart part;
    VOSK_CHECK(reader.read_u8_length_bytes());
    VOSK_TRY(part.part_index, reader.read_i32());
    VOSK_TRY(part.lightmap_filename, reader.read_u8_length_string());
    VOSK_CHECK(reader.read_fixed_length_bytes(8));
    VOSK_TRY(part.atlas_columns, reader.read_i32());
    VOSK_TRY(part.atlas_cell, reader.read_i32());
    return part;
}

vosk_core::Result<LitObject> read_object(VoskFileReader& reader) {
    LitObject object;
    VOSK_TRY(const std::uint32_t part_count, reader.read_u32());
    if (part_count > LitFile::max_part_count) {
        return std::unexpected(vosk_core::Error(fmt::format("Corrupt .LIT file, invalid part_count {}", part_count)));
    }
    VOSK_TRY(object.object_id, reader.read_i32());
    VOSK_CHECK(check_count_fits(reader, part_count, part_min_size));
    VOSK_CHECK(read_records_into(reader, part_count, object.parts, read_part));
    return object;
}

} // namespace

std::optional<LitAtlasCell> LitObjectPart::atlas_cell_position() const noexcept {
    if (atlas_columns <= 0 || atlas_cell < 0) {
        return std::nullopt;
    }
    const std::int64_t columns = atlas_columns;
    if (atlas_cell >= columns * columns) {
        return std::nullopt;
    }
    return LitAtlasCell{atlas_cell % atlas_columns, atlas_cell / atlas_columns};
}

vosk_core::Result<LitFile> LitFile::read(VoskFileReader& reader, const ReadOptions&) {
    LitFile file;
    VOSK_TRY(const std::uint32_t object_count, reader.read_u32());
    if (object_count > max_object_count) {
        return std::unexpected(
            vosk_core::Error(fmt::format("Corrupt .LIT file, invalid object_count {}", object_count)));
    }
    // Each object is read and checked in turn (its part count first), so that a damaged file fails
    // with what is wrong in it; the 10,000 above bounds what is reserved.
    VOSK_CHECK(read_records_into(reader, object_count, file.objects, read_object));
    return file;
}

} // namespace vosk_file_readers
