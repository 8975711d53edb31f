#include "vosk-file-readers/src/stb.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "vosk-file-readers/src/byte_words.hpp"
#include "vosk-file-readers/src/escaped_bytes.hpp"
#include "vosk-file-readers/src/number_text.hpp"

namespace vosk_file_readers {

namespace {

using vosk_core::Error;
using vosk_core::Result;

std::unexpected<Error> end_of_stb_file() {
    return std::unexpected(Error(ReadError{}));
}

void store_u16(std::vector<std::uint8_t>& data, std::size_t at, std::uint16_t value) {
    std::memcpy(data.data() + at, &value, 2);
}

using byte_words::byte_highs;
using byte_words::is_plain_text;
using byte_words::load_word;
using byte_words::not_plain_bytes;

// A wide text whose code units are all ASCII, up to a NUL unit or its end, narrowed in place: its
// new length, or none when it needs the full decoding (any other unit, or an odd byte at its end).
// The whole text is checked before a byte is written, so a text that needs the full decoding is
// left as it was.
std::optional<std::size_t> narrow_ascii_in_place(std::uint8_t* bytes, std::size_t size) noexcept {
    std::size_t units = 0;
    bool ended_at_nul = false;
    for (; 2 * units + 1 < size; ++units) {
        const std::uint8_t low = bytes[2 * units];
        const std::uint8_t high = bytes[2 * units + 1];
        if (high != 0 || low >= 0x80) {
            return std::nullopt;
        }
        if (low == 0) {
            ended_at_nul = true;
            break;
        }
    }
    if (!ended_at_nul && 2 * units != size) {
        return std::nullopt;
    }
    for (std::size_t unit = 0; unit < units; ++unit) {
        bytes[unit] = bytes[2 * unit];
    }
    return units;
}

// Reads `count` u16-length names. The caller has checked that 2 × count bytes remain. A name that
// is ASCII as it stands is taken as it stands, without the decoder's temporary.
Result<std::vector<std::string>> read_names(VoskFileReader& reader, std::size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    const std::size_t size = reader.data.size();
    const std::uint8_t* const bytes = reader.data.data();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = reader.position;
        if (at > size || size - at < 2) {
            return end_of_stb_file();
        }
        std::uint16_t length = 0;
        std::memcpy(&length, bytes + at, 2);
        at += 2;
        if (size - at < length) {
            return end_of_stb_file();
        }
        reader.position = at + length;
        const ByteView name(bytes + at, length);
        if (length == 0) {
            names.emplace_back();
        } else if (!reader.use_wide_strings && is_plain_text(name.data(), name.size())) {
            names.emplace_back(reinterpret_cast<const char*>(name.data()), name.size());
        } else {
            names.push_back(reader::decode_string(name, reader.use_wide_strings));
        }
    }
    return names;
}

// The cells that needed decoding: their records, to be appended after the file's bytes.
struct DecodedCells {
    std::string records;
    std::vector<std::size_t> cells; // indices in `StbFile::cells`
};

// A cell that is not plain ASCII, kept out of line so that the walk over the cells stays in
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
    } else if (const auto narrowed = narrow_ascii_in_place(data.data() + at + 2, length)) {
        // Most wide cells are ASCII: their narrowed text fits in their own record.
        store_u16(data, at, static_cast<std::uint16_t>(*narrowed));
        return static_cast<StbCell>(at);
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

struct CellWalk {
    std::size_t cell;   // the first cell not walked
    std::size_t record; // where its record starts
};

// For a word read at a record of up to six bytes of text: the high bits of the text's bytes. The
// length's own bytes are left out; a NUL among them may flag a text byte of 0x01 above it, which
// only sends that cell to the exact checks.
constexpr std::array<std::uint64_t, 7> short_text_highs = [] {
    std::array<std::uint64_t, 7> highs{};
    for (std::size_t length = 1; length < highs.size(); ++length) {
        highs[length] = byte_highs & (((std::uint64_t{1} << (8u * length)) - 1u) << 16u);
    }
    return highs;
}();

// The walk over the cells that most are: empty, or ASCII text far enough from the end of the file
// that a word may be read at it. Stops at the first other cell (not plain, near the end, or past
// it), and four cells before the last, for the caller to handle. Most cells are empty or a few
// digits, so one step takes the run of up to four empty cells that a word read at a record holds
// and then the text cell after a shorter run: the run's entries are stored at once (four of them
// always, the later ones stored again by the steps that follow), and the text cell's entry is the
// one after the run. The text's length is read from the run's word, so that the chain from one
// step to the next is one load; a short text is tested in a word read at its record. Kept free of
// calls so that every variable stays in a register.
template <bool Wide>
[[gnu::noinline]] CellWalk walk_plain_cells(const std::uint8_t* const bytes, std::size_t size, StbCell* const cells,
                                            std::size_t count, std::size_t cell, std::size_t record) noexcept {
    using Entries = std::uint32_t __attribute__((vector_size(16)));
    constexpr Entries steps = {0, 2, 4, 6};
    // While a record starts at most here, a word may be read at it and at the record after a run of
    // three empty cells, so a cell there needs no test to know that its length, and a text of up to
    // six bytes, can be read. While a cell is at most `last_four`, four entries from it are in the
    // table.
    if (size < 16 || count < 4) {
        return {cell, record};
    }
    const std::size_t last_word = size - 16;
    const std::size_t last_four = count - 4;
    // A step with a short text takes at most four cells and 14 bytes, so the bounds are tested once
    // for as many steps as surely stay within them, and again after a longer text.
    constexpr std::size_t most_step_bytes = 6 + 2 + (short_text_highs.size() - 1);
    while (cell <= last_four && record <= last_word) {
        std::size_t steps_within = 1 + std::min((last_four - cell) / 4, (last_word - record) / most_step_bytes);
        do {
            const std::uint64_t word = load_word(bytes + record);
            // The empty cells at the record: zero lengths, the lowest 16-bit lanes of the word.
            const unsigned run_bits = static_cast<unsigned>(std::countr_zero(word)) & ~15u; // 64 for a zero word
            const std::size_t empty = run_bits / 16u;
            const Entries entries = Entries{} + static_cast<std::uint32_t>(record) + steps;
            std::memcpy(cells + cell, &entries, sizeof entries);
            cell += empty;
            record += 2 * empty;
            if (empty == 4) {
                continue;
            }
            // A text cell, whose entry the run's store gave.
            if constexpr (Wide) {
                return {cell, record};
            } else {
                // Its length is the lane after the run, in the word already: the next record follows
                // from one load, and the text's own load is only tested.
                const std::size_t length = (word >> run_bits) & 0xFFFFu; // little-endian, not 0
                const std::uint64_t text = load_word(bytes + record);
                if (length < short_text_highs.size()) {
                    if ((not_plain_bytes(text) & short_text_highs[length]) != 0) {
                        return {cell, record};
                    }
                } else {
                    if (length > size - record - 2 || !is_plain_text(bytes + record + 2, length)) {
                        return {cell, record};
                    }
                    steps_within = 1; // the bounds again
                }
                record += 2 + length;
                ++cell;
            }
        } while (--steps_within != 0);
    }
    return {cell, record};
}

} // namespace

// Points every cell at its own record in `file.cell_data_`, the file's bytes, checking each once; a
// cell that is not UTF-8 as it stands is decoded and its record appended after the file's bytes.
Result<void> StbFile::read_cells(VoskFileReader& reader, std::uint32_t data_offset, std::size_t cell_count,
                                 StbFile& file) {
    std::vector<std::uint8_t>& data = file.cell_data_;
    if (data.size() >= stb_decoded_cell) {
        return std::unexpected(Error("STB table too large"));
    }
    file.cells_.resize(cell_count);
    DecodedCells decoded;
    const std::size_t size = data.size();
    StbCell* const cells = file.cells_.data();
    const bool wide = reader.use_wide_strings;
    std::size_t record = data_offset;
    if (cell_count != 0 && record > size) {
        return end_of_stb_file();
    }
    // From here `record` never passes `size`.
    for (std::size_t i = 0; i < cell_count;) {
        if (size >= 10) {
            const CellWalk walk = wide ? walk_plain_cells<true>(data.data(), size, cells, cell_count, i, record)
                                       : walk_plain_cells<false>(data.data(), size, cells, cell_count, i, record);
            i = walk.cell;
            record = walk.record;
            if (i == cell_count) {
                break;
            }
        }
        // A cell the walk left: near the end of the file, past it, or not plain.
        if (size - record < 2) {
            return end_of_stb_file();
        }
        std::uint16_t length = 0;
        std::memcpy(&length, data.data() + record, 2); // little-endian
        if (size - record - 2 < length) {
            return end_of_stb_file();
        }
        cells[i] = static_cast<StbCell>(record);
        if (length != 0 && (wide || !is_plain_text(data.data() + record + 2, length))) {
            cells[i] = check_other_cell(data, record, i, wide, decoded);
        }
        record += 2u + length;
        ++i;
    }
    reader.position = record;
    if (decoded.records.size() >= stb_decoded_cell - data.size()) {
        return std::unexpected(Error("STB table too large"));
    }
    const auto base = static_cast<StbCell>(data.size());
    data.insert(data.end(), decoded.records.begin(), decoded.records.end()); // no view into `data` is used after this
    for (const std::size_t i : decoded.cells) {
        file.cells_[i] = (file.cells_[i] + base) | stb_decoded_cell;
    }
    return {};
}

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
    file.cell_data_ = std::move(bytes); // the same buffer: `reader` still sees it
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

std::optional<std::string_view> StbRow::decoded(const std::uint8_t* data, std::size_t size, StbCell cell) noexcept {
    // Checked although `read` made the entry: decoded cells are rare, and the test costs nothing.
    const std::size_t record = cell & ~stb_decoded_cell;
    if (record > size || size - record < 4) {
        return std::nullopt;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, data + record, 4); // little-endian
    if (length == 0 || length > size - record - 4) {
        return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(data) + record + 4, length);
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
