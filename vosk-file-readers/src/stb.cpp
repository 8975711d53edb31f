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

std::unexpected<Error> end_of_stb_file() {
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

// Whether a cell's bytes are text as they stand with nothing to cut: ASCII without NUL. Most cells
// are empty or short numbers, so the bytes are tested eight at a time in a word rather than by a
// library call. A cell shorter than eight bytes is read as a whole word: the caller guarantees
// that eight bytes from its start may be read.
bool plain_ascii(const std::uint8_t* bytes, std::size_t size) noexcept {
    constexpr std::uint64_t ones = 0x0101'0101'0101'0101u;
    constexpr std::uint64_t highs = 0x8080'8080'8080'8080u;
    const auto plain = [](std::uint64_t word) { return ((word | ((word - ones) & ~word)) & highs) == 0; };
    const auto load = [](const std::uint8_t* at) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, 8);
        return word;
    };
    if (size < 8) {
        // The bytes past the cell count as 0x01: neither high nor NUL.
        const std::uint64_t mask = (std::uint64_t{1} << (8u * size)) - 1u;
        return plain((load(bytes) & mask) | (ones & ~mask));
    }
    std::size_t i = 0;
    for (; size - i >= 8; i += 8) {
        if (!plain(load(bytes + i))) {
            return false;
        }
    }
    // The last eight bytes, some of them tested already.
    return i == size || plain(load(bytes + size - 8));
}

// The cells that needed decoding: their records, to be appended after the file's bytes.
struct DecodedCells {
    std::string records;
    std::vector<std::size_t> cells; // indices in `StbFile::cells`
};

// A cell that is not plain ASCII, kept out of line so that the loop over the cells stays in
// registers: cut at its first NUL when the rest is UTF-8, else decoded. Returns the cell's entry.
[[gnu::noinline]] StbCell check_other_cell(std::vector<std::uint8_t>& data, std::size_t at, std::size_t i, bool wide,
                                           DecodedCells& decoded) {
    std::uint16_t length = 0;
    std::memcpy(&length, data.data() + at, 2);
    const ByteView bytes(data.data() + at + 2, length);
    if (!wide) {
        const void* nul = std::memchr(bytes.data(), 0, bytes.size());
        const std::size_t text_length =
            nul == nullptr ? bytes.size()
                           : static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - bytes.data());
        if (is_valid_utf8(bytes.first(text_length))) {
            if (text_length != bytes.size()) {
                store_u16(data, at, static_cast<std::uint16_t>(text_length));
            }
            return static_cast<StbCell>(at);
        }
    }
    const std::string text = reader::decode_string(bytes, wide);
    if (text.empty()) {
        store_u16(data, at, 0);
        return static_cast<StbCell>(at);
    }
    const auto text_size = static_cast<std::uint32_t>(text.size());
    const auto cell = static_cast<StbCell>(decoded.records.size());
    decoded.cells.push_back(i);
    decoded.records.append(reinterpret_cast<const char*>(&text_size), 4);
    decoded.records += text;
    return cell;
}

// Points every cell at its own record in `file.cell_data`, the file's bytes, checking each once; a
// cell that is not UTF-8 as it stands is decoded and its record appended after the file's bytes.
Result<void> read_cells(VoskFileReader& reader, std::uint32_t data_offset, std::size_t cell_count, StbFile& file) {
    std::vector<std::uint8_t>& data = file.cell_data;
    if (data.size() >= stb_decoded_cell) {
        return std::unexpected(Error("STB table too large"));
    }
    file.cells.resize(cell_count);
    DecodedCells decoded;
    const std::size_t size = data.size();
    // A cell within eight bytes of the end is left to the slower checks.
    const std::size_t word_end = size >= 8 ? size - 8 : 0;
    const std::uint8_t* const bytes_at = data.data(); // `data` grows only after the loop
    StbCell* const cells = file.cells.data();
    const bool wide = reader.use_wide_strings;
    std::size_t record = data_offset;
    if (cell_count != 0 && record > size) {
        return end_of_stb_file();
    }
    // From here `record` never passes `size`.
    for (std::size_t i = 0; i < cell_count; ++i) {
        if (size - record < 2) {
            return end_of_stb_file();
        }
        std::uint16_t length = 0;
        std::memcpy(&length, bytes_at + record, 2); // little-endian
        if (size - record - 2 < length) {
            return end_of_stb_file();
        }
        const std::size_t at = record;
        cells[i] = static_cast<StbCell>(at);
        record += 2u + length;
        if (length == 0 || (!wide && at + 2 <= word_end && plain_ascii(bytes_at + at + 2, length))) {
            continue;
        }
        cells[i] = check_other_cell(data, at, i, wide, decoded);
    }
    reader.position = record;
    if (decoded.records.size() >= stb_decoded_cell - data.size()) {
        return std::unexpected(Error("STB table too large"));
    }
    const auto base = static_cast<StbCell>(data.size());
    data.insert(data.end(), decoded.records.begin(), decoded.records.end()); // no view into `data` is used after this
    for (const std::size_t i : decoded.cells) {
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
        return end_of_stb_file();
    }
    const std::size_t data_rows = row_count - 1u;
    const std::size_t data_columns = column_count == 0 ? 0u : column_count - 1u;
    if ((std::uint64_t{column_count} + 1u + data_rows) > reader.remaining() / 2u) {
        return end_of_stb_file();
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
        return end_of_stb_file();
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
