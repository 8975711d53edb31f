#include "vosk-file-readers/src/ltb.hpp"

#include <limits>

namespace vosk_file_readers {

vosk_core::Result<LtbFile> LtbFile::read(VoskFileReader& reader, const NoReadOptions&) {
    VOSK_TRY(const std::uint32_t column_count, reader.read_u32());
    VOSK_TRY(const std::uint32_t row_count, reader.read_u32());
    // Six bytes per cell: the count is checked before anything is reserved.
    const std::uint64_t cell_count = std::uint64_t{row_count} * column_count;
    if (cell_count > reader.remaining() / 6u) {
        return std::unexpected(vosk_core::Error(ReadError{}));
    }
    LtbFile file;
    file.columns = column_count;
    file.rows = row_count;
    file.cells.reserve(static_cast<std::size_t>(cell_count));
    for (std::uint64_t i = 0; i < cell_count; ++i) {
        VOSK_TRY(const std::uint32_t offset, reader.read_u32());
        VOSK_TRY(const std::uint16_t length, reader.read_u16());
        file.cells.push_back(LtbCell{offset, length});
    }
    file.string_area_offset =
        static_cast<std::uint32_t>(std::min<std::size_t>(reader.position, std::numeric_limits<std::uint32_t>::max()));
    VOSK_TRY(file.string_area, reader.read_vec<std::uint16_t>(reader.remaining() / 2u));
    return file;
}

std::optional<std::string> LtbFile::get_string(std::size_t row, std::size_t column) const {
    // Only the cell index row × C + column is bounded, so a column past the row's end reads on
    // into the following row. The bound is checked before multiplying, so no index wraps.
    const std::size_t count = cells.size();
    if (column >= count || (columns != 0 && row > (count - 1 - column) / columns)) {
        return std::nullopt;
    }
    const std::size_t index = row * columns + column;
    const LtbCell cell = cells[index];
    if (cell.length == 0 || cell.offset < string_area_offset) {
        return std::nullopt;
    }
    const std::size_t first = (cell.offset - string_area_offset) / 2u;
    if (first > string_area.size() || cell.length > string_area.size() - first) {
        return std::nullopt;
    }
    const auto* units = reinterpret_cast<const std::uint8_t*>(string_area.data() + first);
    return decode_utf16le(ByteView(units, std::size_t{cell.length} * 2u));
}

} // namespace vosk_file_readers
