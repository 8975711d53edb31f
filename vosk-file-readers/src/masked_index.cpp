/*
 * Loads an index whose counts and entry fields are XOR-masked, and answers lookups by name hash.
 * `load` takes the data file records in order: for each it jumps to that file's entry table, fills
 * one `Storage` with the mapped file and its hash map, then returns to the next record.
 * `open_file` and `exists` hash the path the same way and ask the storages in load order, so the
 * first one holding the hash decides.
 */
#include "vosk-file-readers/src/masked_index.hpp"

#include "vosk-file-readers/src/file_name_hash.hpp"

namespace vosk_file_readers {
namespace {

// One entry as `read_entries` consumes it: 8 skipped bytes, then five 32-bit words (offset,
// skipped, size, skipped, hash), so 8 + 5 × 4 = 28.
constexpr std::size_t entry_bytes = 28;

// The casts to 8 bits do the mod 256: with key 3 and multiplier 100, `g` is 300 - 256 = 44, and an
// addend of 250 then gives 294 - 256 = 38. A 4-byte mask leaves the upper half zero.
std::uint64_t mask(const OmbrixKeys& keys, std::uint8_t key, std::size_t bytes) {
    const auto g = static_cast<std::uint8_t>(key * keys.multiplier);
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        m |= std::uint64_t{static_cast<std::uint8_t>(g + keys.addends[i])} << (8 * i);
    }
    return m;
}

vosk_core::Result<void> read_entries(VoskFileReader& reader, const OmbrixXorRead& masked, std::uint32_t count,
                                     masked_index::Storage& storage) {
    const OmbrixKeys& keys = masked.keys;
    storage.files.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_CHECK(reader.read_fixed_length_bytes(8));
        VOSK_TRY(const std::uint32_t offset, masked.read_u32_xor(reader, keys.offset_key));
        VOSK_CHECK(reader.read_u32());
        VOSK_TRY(const std::uint32_t size, masked.read_u32_xor(reader, keys.size_key));
        VOSK_CHECK(reader.read_u32());
        VOSK_TRY(const std::uint32_t hash, masked.read_u32_xor(reader, keys.hash_key));
        // A hash repeated within one table keeps its last entry.
        storage.files.insert_or_assign(hash, masked_index::FileEntry{offset, size});
    }
    return {};
}

} // namespace

ReadResult<std::uint32_t> OmbrixXorRead::read_u32_xor(VoskFileReader& reader, std::uint8_t key) const {
    VOSK_TRY(const std::uint32_t value, reader.read_u32());
    return value ^ static_cast<std::uint32_t>(mask(keys, key, 4));
}

ReadResult<std::uint64_t> OmbrixXorRead::read_u64_xor(VoskFileReader& reader, std::uint8_t key) const {
    VOSK_TRY(const std::uint64_t value, reader.read_u64());
    return value ^ mask(keys, key, 8);
}

vosk_core::Result<OmbrixVfsIndex> OmbrixVfsIndex::load(const std::filesystem::path& index_path,
                                                       const OmbrixKeys& keys) {
    const std::filesystem::path folder = index_path.parent_path();
    VOSK_TRY(const std::vector<std::uint8_t> bytes, read_host_file(index_path));
    VoskFileReader reader(bytes);
    const OmbrixXorRead masked{keys};

    VOSK_TRY(const std::uint32_t data_file_count, masked.read_u32_xor(reader, keys.count_key));
    // Records start at byte 12, wherever reading the count left the reader.
    reader.position = 12;
    OmbrixVfsIndex index;
    // Entry tables of a sound index do not overlap, so all of them together fit in the file.
    std::uint64_t total_entries = 0;
    for (std::uint32_t i = 0; i < data_file_count; ++i) {
        VOSK_TRY(const std::string name, reader.read_u16_length_string());
        VOSK_TRY(const std::uint32_t table_offset, reader.read_u32());
        // The entry table lies elsewhere in the index, so the place of the next record is kept and
        // restored once the table is read.
        const std::size_t next_record = reader.position;

        reader.position = table_offset;
        VOSK_TRY(const std::uint32_t entry_count, masked.read_u32_xor(reader, keys.count_key));
        VOSK_CHECK(reader.read_fixed_length_bytes(8));
        total_entries += entry_count;
        // Dividing avoids overflow from a huge count. The running total also stops records that
        // share a table: a 2,800-byte index has room for 100 entries, so two records naming the
        // same 60-entry table fail although each fits alone.
        if (entry_count > reader.remaining() / entry_bytes || total_entries > bytes.size() / entry_bytes) {
            return std::unexpected(vosk_core::Error(ReadError{}));
        }

        masked_index::Storage storage;
        VOSK_TRY(const std::filesystem::path data_path, data_file_path(folder, name));
        VOSK_TRY(storage.data, MappedFile::open(data_path));
        VOSK_CHECK(read_entries(reader, masked, entry_count, storage));
        index.storages_.push_back(std::move(storage));
        reader.position = next_record;
    }
    return index;
}

vosk_core::Result<VfsFile> OmbrixVfsIndex::open_file(const VfsPath& path) const {
    const std::uint32_t hash = FileNameHash::from(path.text(), FileNameHashVariant::Ombrix).value;
    for (const masked_index::Storage& storage : storages_) {
        const auto it = storage.files.find(hash);
        if (it == storage.files.end()) {
            continue;
        }
        const masked_index::FileEntry entry = it->second;
        const ByteView data = storage.data.bytes();
        // Ranges are checked here, not in `load`. The size is compared with what follows the
        // offset, so no sum can wrap: in 100 bytes, offset 90 with size 20 fails because 20 > 10.
        // Later storages are not tried after such a failure.
        if (entry.offset > data.size() || entry.size > data.size() - entry.offset) {
            return std::unexpected(
                vosk_core::Error(fmt::format("File {} lies outside its data file ({} bytes at {} of {})", path.text(),
                                             entry.size, entry.offset, data.size())));
        }
        return VfsFile(data.subspan(entry.offset, entry.size));
    }
    return std::unexpected(VfsError::file_not_found(path));
}

// Tells only that some table lists the hash; the entry's range is not looked at.
bool OmbrixVfsIndex::exists(const VfsPath& path) const {
    const std::uint32_t hash = FileNameHash::from(path.text(), FileNameHashVariant::Ombrix).value;
    for (const masked_index::Storage& storage : storages_) {
        if (storage.files.contains(hash)) {
            return true;
        }
    }
    return false;
}

} // namespace vosk_file_readers
