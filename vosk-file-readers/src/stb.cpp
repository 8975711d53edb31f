#include "vosk-file-readers/src/stb.hpp"

#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "vosk-file-readers/src/escaped_bytes.hpp"
#include "vosk-file-readers/src/number_text.hpp"

namespace vosk_file_readers {

namespace {

using vosk_core::Error;
using vosk_core::Result;

std::unexpected<Error> end_of_file() {
    return std::unexpected(Error(ReadError{}));
}

// Reads `count` u16-length strings. The caller has checked that 2 × count bytes remain.
Result<std::vector<std::string>> read_names(VoskFileReader& reader, std::size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        VOSK_TRY(std::string name, reader.read_u16_length_string());
        names.push_back(std::move(name));
    }
    return names;
}

void store_u16(std::vector<std::uint8_t>& data, std::size_t at, std::uint16_t value) {
    std::memcpy(data.data() + at, &value, 2);
}

// Whether a cell's bytes are text as they stand with nothing to cut: ASCII without NUL. Most
// cells are short numbers, so a byte loop beats a library call here.
bool plain_ascii(const std::uint8_t* bytes, std::size_t size) noexcept {
    std::uint8_t seen_high = 0;
    bool seen_nul = false;
    for (std::size_t i = 0; i < size; ++i) {
        seen_high |= bytes[i];
        seen_nul |= bytes[i] == 0;
    }
    return (seen_high & 0x80u) == 0 && !seen_nul;
}

// Points every cell at its own record in `file.cell_data`, the file's bytes, checking each once; a
// cell that is not UTF-8 as it stands is decoded and its record appended after the file's bytes.
Result<void> read_cells(VoskFileReader& reader, std::uint32_t data_offset, std::size_t cell_count, StbFile& file) {
    std::vector<std::uint8_t>& data = file.cell_data;
    if (data.size() >= stb_decoded_cell) {
        return std::unexpected(Error("STB table too large"));
    }
    file.cells.resize(cell_count);
    std::string decoded;
    std::vector<std::size_t> decoded_cells;
    const std::size_t size = data.size();
    std::size_t record = data_offset;
    for (std::size_t i = 0; i < cell_count; ++i) {
        if (record > size || size - record < 2) {
            return end_of_file();
        }
        std::uint16_t length = 0;
        std::memcpy(&length, data.data() + record, 2); // little-endian
        if (size - record - 2 < length) {
            return end_of_file();
        }
        const ByteView bytes(data.data() + record + 2, length);
        file.cells[i] = static_cast<StbCell>(record);
        const std::size_t at = record;
        record += 2u + length;
        if (!reader.use_wide_strings) {
            if (plain_ascii(bytes.data(), bytes.size())) {
                continue;
            }
            const void* nul = std::memchr(bytes.data(), 0, bytes.size());
            const std::size_t text_length =
                nul == nullptr ? bytes.size()
                               : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes.data());
            if (is_valid_utf8(bytes.first(text_length))) {
                if (text_length != bytes.size()) {
                    store_u16(data, at, static_cast<std::uint16_t>(text_length));
                }
                continue;
            }
        }
        const std::string text = reader::decode_string(bytes, reader.use_wide_strings);
        if (text.empty()) {
            store_u16(data, at, 0);
            continue;
        }
        const auto text_size = static_cast<std::uint32_t>(text.size());
        file.cells[i] = static_cast<StbCell>(decoded.size());
        decoded_cells.push_back(i);
        decoded.append(reinterpret_cast<const char*>(&text_size), 4);
        decoded += text;
    }
    reader.position = record;
    if (decoded.size() >= stb_decoded_cell - data.size()) {
        return std::unexpected(Error("STB table too large"));
    }
    const auto base = static_cast<StbCell>(data.size());
    data.insert(data.end(), decoded.begin(), decoded.end()); // the views into `data` are not used after this
    for (const std::size_t i : decoded_cells) {
        file.cells[i] = (file.cells[i] + base) | stb_decoded_cell;
    }
    return {};
}

} // namespace

Result<StbFile> StbFile::read(VoskFileReader& reader, const StbReadOptions& options) {
    std::vector<std::uint8_t> bytes(reader.data.begin(), reader.data.end());
    VoskFileReader own(bytes);
    own.position = reader.position;
    own.use_wide_strings = reader.use_wide_strings;
    auto file = read_owned(std::move(bytes), own, options); // moving keeps the bytes where `own` sees them
    reader.position = own.position;
    reader.use_wide_strings = own.use_wide_strings;
    return file;
}

Result<StbFile> StbFile::read_owned(std::vector<std::uint8_t> bytes, const StbReadOptions& options) {
    VoskFileReader reader(bytes);
    return read_owned(std::move(bytes), reader, options);
}

Result<StbFile> StbFile::read_owned(std::vector<std::uint8_t>&& bytes, VoskFileReader& reader,
                                    const StbReadOptions& options) {
    VOSK_TRY(const ByteView magic_bytes, reader.read_fixed_length_bytes(3));
    const std::string magic = reader::decode_string(magic_bytes, false);
    if (magic != "STB") {
        return std::unexpected(Error(fmt::format("Invalid STB magic header: {}", escape_bytes(magic_bytes))));
    }
    if (options.wide_strings) {
        reader.use_wide_strings = true;
    }
    VOSK_TRY(const std::uint8_t version, reader.read_u8());
    if (version != '0' && version != '1') {
        return std::unexpected(Error(fmt::format("Unsupported STB version: {}", version)));
    }
    VOSK_TRY(const std::uint32_t data_offset, reader.read_u32());
    VOSK_TRY(const std::uint32_t row_count, reader.read_u32());
    VOSK_TRY(const std::uint32_t column_count, reader.read_u32());
    VOSK_TRY(const std::int32_t row_height, reader.read_i32());
    (void)row_height;
    reader.position += version == '0' ? 4u : 2u * (std::size_t{column_count} + 1u);

    // R counts the header row and C the row-name column: R = 0, or C = 0 with data rows, cannot be
    // a table. Every name and cell costs at least its two-byte length, which bounds the counts
    // before anything is reserved.
    if (row_count == 0 || (column_count == 0 && row_count > 1)) {
        return end_of_file();
    }
    const std::size_t data_rows = row_count - 1u;
    const std::size_t data_columns = column_count == 0 ? 0u : column_count - 1u;
    if ((std::uint64_t{column_count} + 1u + data_rows) > reader.remaining() / 2u) {
        return end_of_file();
    }

    StbFile file;
    file.cell_data = std::move(bytes); // the same buffer: `reader` still sees it
    file.rows = data_rows;
    file.columns = data_columns;
    VOSK_TRY(file.column_names, read_names(reader, column_count));
    VOSK_CHECK(reader.read_u16_length_bytes());
    VOSK_TRY(file.row_names, read_names(reader, data_rows));

    const std::uint64_t cell_count = std::uint64_t{data_rows} * data_columns;
    const std::size_t bytes_at_data = data_offset < reader.data.size() ? reader.data.size() - data_offset : 0u;
    if (cell_count > bytes_at_data / 2u) {
        return end_of_file();
    }
    VOSK_CHECK(read_cells(reader, data_offset, static_cast<std::size_t>(cell_count), file));

    if (options.index_row_names) {
        for (std::size_t row = 0; row < file.row_names.size(); ++row) {
            if (!file.row_names[row].empty()) {
                file.row_name_index.insert_or_assign(file.row_names[row], row);
            }
        }
    }
    return file;
}

std::optional<std::size_t> StbFile::lookup_row_name(std::string_view name) const {
    const auto found = row_name_index.find(name);
    return found == row_name_index.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

bool operator==(const StbFile& a, const StbFile& b) noexcept {
    if (a.rows != b.rows || a.columns != b.columns || a.row_names != b.row_names || a.column_names != b.column_names ||
        a.row_name_index != b.row_name_index) {
        return false;
    }
    for (std::size_t row = 0; row < a.rows; ++row) {
        for (std::size_t column = 0; column < a.columns; ++column) {
            if (a.try_get(row, column) != b.try_get(row, column)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace vosk_file_readers
