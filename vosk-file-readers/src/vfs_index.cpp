/*
 * Loads an archive index into one lookup table per data file and serves files as views of the
 * mapped bytes. `load` walks the data-file records, jumping to each one's entry table and back,
 * while `read_entries` fills a map keyed by `comparison_key`. `find` brings a requested path into
 * the same form and asks the storages in load order, so both sides must build keys alike.
 * `open_file` and `exists` both rest on `find`.
 */
#include "vosk-file-readers/src/vfs_index.hpp"

#include "vosk-file-readers/src/reader.hpp"
#include "vosk-file-readers/src/vfs_path.hpp"

namespace vosk_file_readers {
namespace {

// Smallest entry: a one-byte path (its terminator) and 25 bytes of fields.
constexpr std::size_t min_entry_bytes = 26;

// Names and paths: the bytes before the terminator, by byte-order mark, else EUC-KR. There is
// no cut at a NUL inside them.
std::string decode_index_text(ByteView bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return decode_utf8(bytes.subspan(3));
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        return decode_utf16le(bytes.subspan(2));
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return decode_utf16be(bytes.subspan(2));
    }
    return decode_euc_kr(bytes);
}

vosk_core::Result<std::string> read_index_text(VoskFileReader& reader) {
    VOSK_TRY(const ByteView bytes, reader.read_u16_length_bytes());
    // The stored length counts the terminator, so 0 is malformed, and `size() - 1` below would
    // wrap on it.
    if (bytes.empty()) {
        return std::unexpected(vosk_core::Error("Archive index holds a name of length 0"));
    }
    return decode_index_text(bytes.first(bytes.size() - 1));
}

vosk_core::Result<void> read_entries(VoskFileReader& reader, std::uint32_t count, vfs_index::Storage& storage) {
    storage.files.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(const std::string path, read_index_text(reader));
        VOSK_TRY(const std::uint32_t offset, reader.read_u32());
        VOSK_TRY(const std::uint32_t size, reader.read_u32());
        VOSK_CHECK(reader.read_u32());
        // A deleted entry is still read to its end, so that the next one starts at the right byte.
        VOSK_TRY(const std::uint8_t deleted, reader.read_u8());
        VOSK_CHECK(reader.read_fixed_length_bytes(2 + 4 + 4));
        if (deleted == 0) {
            // A path listed twice in one table keeps the later entry.
            storage.files.insert_or_assign(vfs_index::comparison_key(normalise_path(path)),
                                           vfs_index::FileEntry{offset, size});
        }
    }
    return {};
}

vosk_core::Result<VfsIndex> fail_short() {
    return std::unexpected(vosk_core::Error(ReadError{}));
}

} // namespace

namespace vfs_index {

// Splits at slashes and rejoins what is kept. "./A//B/" gives the components ".", "A", "", "B" and
// ""; the first and last are dropped, and the result is "A//B". A leading slash survives, because
// an empty first component is not trailing.
std::string comparison_key(std::string_view normalised) {
    std::string key;
    key.reserve(normalised.size());
    std::size_t start = 0;
    bool first = true;
    // `<=` lets the empty component after a final slash be visited, at start == size; the step
    // past `end` then ends the loop.
    while (start <= normalised.size()) {
        std::size_t end = normalised.find('/', start);
        if (end == std::string_view::npos) {
            end = normalised.size();
        }
        const std::string_view component = normalised.substr(start, end - start);
        const bool trailing = component.empty() && end == normalised.size() && !first;
        if (component != "." && !trailing) {
            if (!first) {
                key.push_back('/');
            }
            key.append(component);
            first = false;
        }
        start = end + 1;
    }
    return key;
}

} // namespace vfs_index

vosk_core::Result<VfsIndex> VfsIndex::load(const std::filesystem::path& index_path) {
    const std::filesystem::path folder = index_path.parent_path();
    VOSK_TRY(const std::vector<std::uint8_t> bytes, read_host_file(index_path));
    VoskFileReader reader(bytes);

    VfsIndex index;
    VOSK_TRY(index.header_value_1_, reader.read_i32());
    VOSK_TRY(index.header_value_2_, reader.read_i32());
    VOSK_TRY(const std::uint32_t data_file_count, reader.read_u32());

    // Entry tables of a sound index do not overlap, so all of them together fit in the file. This
    // also stops a damaged index from listing one large table many times.
    std::uint64_t total_entries = 0;
    for (std::uint32_t i = 0; i < data_file_count; ++i) {
        VOSK_TRY(const std::string name, read_index_text(reader));
        VOSK_TRY(const std::uint32_t table_offset, reader.read_u32());
        // The entry table lies elsewhere in the index, so the place of the next data-file record
        // is kept before jumping.
        const std::size_t next_record = reader.position;

        reader.position = table_offset;
        VOSK_TRY(const std::uint32_t entry_count, reader.read_u32());
        VOSK_CHECK(reader.read_fixed_length_bytes(8));
        // Compared in upper case, so any letter case matches. The record adds nothing to the total
        // and maps no file, but its table header must still be readable.
        if (to_upper_case(name) == "ROOT.VFS") {
            reader.position = next_record;
            continue;
        }
        total_entries += entry_count;
        // The first test bounds the reservation in `read_entries` by the bytes left; the second
        // bounds the sum over all tables. An index of 2600 bytes can list at most 2600 / 26 = 100
        // entries in total.
        if (entry_count > reader.remaining() / min_entry_bytes || total_entries > bytes.size() / min_entry_bytes) {
            return fail_short();
        }

        vfs_index::Storage storage;
        VOSK_TRY(const std::filesystem::path data_path, data_file_path(folder, name));
        VOSK_TRY(storage.data, MappedFile::open(data_path));
        VOSK_CHECK(read_entries(reader, entry_count, storage));
        // The order of this list decides which data file wins when several hold the same path.
        index.storages_.push_back(std::move(storage));
        reader.position = next_record;
    }
    return index;
}

std::pair<const vfs_index::Storage*, vfs_index::FileEntry> VfsIndex::find(const VfsPath& path) const {
    const std::string_view text = path.text();
    // Most paths are already in compared form; only build a key when one could differ.
    const bool plain =
        text.find("/.") == std::string_view::npos && !text.starts_with("./") && text != "." && !text.ends_with('/');
    // A name such as "A/.B" also counts as not plain; that costs a key equal to the text but does
    // not change the result. The string is declared outside the branch because `lookup` may view
    // it until the search ends.
    std::string key;
    if (!plain) {
        key = vfs_index::comparison_key(text);
    }
    const std::string_view lookup = plain ? text : std::string_view(key);
    for (const vfs_index::Storage& storage : storages_) {
        if (auto it = storage.files.find(lookup); it != storage.files.end()) {
            return {&storage, it->second};
        }
    }
    return {nullptr, {}};
}

vosk_core::Result<VfsFile> VfsIndex::open_file(const VfsPath& path) const {
    const auto [storage, entry] = find(path);
    // A `VfsError` lets `VirtualFilesystem::open_file` go on to the next device, while the range
    // error below ends its search.
    if (storage == nullptr) {
        return std::unexpected(VfsError::file_not_found(path));
    }
    const ByteView data = storage->data.bytes();
    // Added in 64 bits, so offset 0xFFFFFFFF with size 2 cannot wrap to 1 and pass. An empty file
    // at the very end of the data is accepted.
    if (std::uint64_t{entry.offset} + entry.size > data.size()) {
        return std::unexpected(vosk_core::Error(fmt::format("File {} lies outside its data file ({} bytes at {} of {})",
                                                            path.text(), entry.size, entry.offset, data.size())));
    }
    return VfsFile(data.subspan(entry.offset, entry.size));
}

bool VfsIndex::exists(const VfsPath& path) const {
    // Looks only at the tables, not at the entry's range, so `open_file` can still fail for a path
    // reported here.
    return find(path).first != nullptr;
}

} // namespace vosk_file_readers
