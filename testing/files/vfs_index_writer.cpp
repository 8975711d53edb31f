/*
 * Lays out an archive index in memory together with the data files it describes. The index holds
 * the header values, the list of data files with an offset slot for each, then one entry table per
 * data file. The loop that writes the entries also joins their contents into one buffer per data
 * file, which keeps default offsets and real positions in step. ArchiveFiles::write_to then puts
 * the result on disk.
 */
#include "testing/files/vfs_index_writer.hpp"

#include <fstream>

#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_testing_files {
namespace {

// UTF-8 to UTF-16LE; the test texts are well-formed.
Bytes utf16le(std::string_view utf8) {
    Bytes out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        // The lead byte alone decides how many bytes are read, so `utf8` must not end inside a
        // sequence.
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        i += static_cast<std::size_t>(length);
        auto unit = [&](char32_t u) {
            out.push_back(static_cast<std::uint8_t>(u & 0xFF));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        };
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

// A u16 length counting the terminator, the text, the terminator.
void index_text(ByteWriter& out, std::string_view text, IndexTextEncoding encoding) {
    Bytes stored;
    switch (encoding) {
    case IndexTextEncoding::EucKr: {
        const std::string encoded = vosk_file_readers::encode_euc_kr(text);
        stored.assign(encoded.begin(), encoded.end());
        break;
    }
    case IndexTextEncoding::Utf8Bom:
        stored = {0xEF, 0xBB, 0xBF};
        stored.insert(stored.end(), text.begin(), text.end());
        break;
    case IndexTextEncoding::Utf16LeBom:
        stored = {0xFF, 0xFE};
        for (std::uint8_t b : utf16le(text)) {
            stored.push_back(b);
        }
        break;
    }
    // The byte-order mark counts towards the length, and the terminator is one byte in each
    // encoding: "ab" as UTF-16LE is 2 + 4 + 1 = 7.
    out.u16(static_cast<std::uint16_t>(stored.size() + 1)).bytes(stored).u8(0);
}

} // namespace

ArchiveFiles write_vfs_index(const VfsIndexRecord& record, const VfsIndexWriteOptions& options) {
    ArchiveFiles files;
    ByteWriter out;
    out.i32(record.header_value_1).i32(record.header_value_2);
    out.u32(options.data_file_count.value_or(static_cast<std::uint32_t>(record.data_files.size())));

    // The tables start only after the whole name list, so their positions are unknown here and
    // zeros hold the place.
    std::vector<std::size_t> offset_slots;
    for (const VfsIndexDataFile& data_file : record.data_files) {
        index_text(out, data_file.name, IndexTextEncoding::EucKr);
        offset_slots.push_back(out.size());
        out.u32(0);
    }
    for (std::size_t i = 0; i < record.data_files.size(); ++i) {
        const VfsIndexDataFile& data_file = record.data_files[i];
        out.patch_u32(offset_slots[i], static_cast<std::uint32_t>(out.size()));
        out.u32(data_file.entry_count.value_or(static_cast<std::uint32_t>(data_file.entries.size()))).u32(0).u32(0);
        Bytes data;
        for (const VfsIndexEntry& entry : data_file.entries) {
            index_text(out, entry.path, entry.encoding);
            // data.size() is read before the contents are appended, so it is this entry's start:
            // contents of 3 and 5 bytes get offsets 0 and 3. Overrides change the record, not the
            // data, and deleted entries keep their bytes.
            out.u32(entry.offset.value_or(static_cast<std::uint32_t>(data.size())));
            out.u32(entry.size.value_or(static_cast<std::uint32_t>(entry.contents.size())));
            out.u32(0x11111111).u8(entry.deleted ? 1 : 0).u8(0x22).u8(0x33).u32(0x44444444).u32(0x55555555);
            data.insert(data.end(), entry.contents.begin(), entry.contents.end());
        }
        files.data_files.emplace_back(data_file.name, std::move(data));
    }
    files.index = out.take();
    files.index.resize(files.index.size() - std::min(options.cut_bytes, files.index.size()));
    return files;
}

void ArchiveFiles::write_to(const std::filesystem::path& folder, const std::string& index_name) const {
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const Bytes& bytes) {
        // The temporary stream closes at the end of the statement, before the next file is opened;
        // binary mode stops newline bytes being translated.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write(index_name, index);
    for (const auto& [name, bytes] : data_files) {
        write(name, bytes);
    }
}

} // namespace vosk_testing_files
