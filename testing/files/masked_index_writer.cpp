/*
 * Builds a masked archive index together with the data files it describes. The index starts with a
 * table of file names and offsets, followed by one block of entries per file; the offsets are
 * filled in once the position of each block is known. Counts, offsets, sizes and hashes are
 * masked, each kind with its own key byte, while block offsets, names and file contents stay
 * plain. Overrides change the stored numbers only, so the contents are still written in full.
 */
#include "testing/files/masked_index_writer.hpp"

#include <random>

#include "vosk-file-readers/src/file_name_hash.hpp"

namespace vosk_testing_files {
namespace {

// value XOR bytes ((key × multiplier) + addend i) mod 256.
std::uint32_t masked(std::uint32_t value, std::uint8_t key, const vosk_file_readers::OmbrixKeys& keys) {
    // Each byte of the mask keeps only the low 8 bits of its sum: key 3, multiplier 5 and addend
    // 250 give 265, stored as 9. Masking a second time with the same key restores the value.
    std::uint32_t m = 0;
    for (unsigned i = 0; i < 4; ++i) {
        m |= ((key * keys.multiplier + keys.addends[i]) & 0xFFu) << (8 * i);
    }
    return value ^ m;
}

} // namespace

ArchiveFiles write_masked_index(const MaskedIndexRecord& record, const vosk_file_readers::OmbrixKeys& keys,
                                const MaskedIndexWriteOptions& options) {
    ArchiveFiles files;
    ByteWriter out;
    out.u32(masked(options.data_file_count.value_or(static_cast<std::uint32_t>(record.data_files.size())),
                   keys.count_key, keys));
    out.u32(0xDEDEDEDE).u32(0xDEDEDEDE);
    // Positions of the placeholder offsets in the name table, in the same order as the data files,
    // so that the second loop can patch them by index.
    std::vector<std::size_t> offset_slots;
    for (const MaskedIndexDataFile& data_file : record.data_files) {
        out.u16_string(data_file.name);
        offset_slots.push_back(out.size());
        out.u32(0);
    }
    for (std::size_t i = 0; i < record.data_files.size(); ++i) {
        const MaskedIndexDataFile& data_file = record.data_files[i];
        // Must run before the block's first byte is written, since the current size is the block's
        // start.
        out.patch_u32(offset_slots[i], static_cast<std::uint32_t>(out.size()));
        out.u32(masked(data_file.entry_count.value_or(static_cast<std::uint32_t>(data_file.entries.size())),
                       keys.count_key, keys));
        out.u32(0x12345678).u32(0x9ABCDEF0);
        Bytes data;
        for (const MaskedIndexEntry& entry : data_file.entries) {
            out.u32(0xFFFFFFFF).u32(0x01010101);
            // The real offset is the data size before this entry's contents are appended below:
            // entries of 5 and 3 bytes get offsets 0 and 5.
            out.u32(masked(entry.offset.value_or(static_cast<std::uint32_t>(data.size())), keys.offset_key, keys));
            out.u32(0xA5A5A5A5);
            out.u32(
                masked(entry.size.value_or(static_cast<std::uint32_t>(entry.contents.size())), keys.size_key, keys));
            out.u32(0x5A5A5A5A);
            out.u32(masked(entry.hash, keys.hash_key, keys));
            data.insert(data.end(), entry.contents.begin(), entry.contents.end());
        }
        files.data_files.emplace_back(data_file.name, std::move(data));
    }
    files.index = out.take();
    // The cut is limited to the index size, so a larger value leaves an empty index instead of
    // wrapping round.
    files.index.resize(files.index.size() - std::min(options.cut_bytes, files.index.size()));
    return files;
}

// Offset and size stay unset, so write_masked_index stores the real ones.
MaskedIndexEntry masked_entry(std::string_view path, std::string_view contents) {
    MaskedIndexEntry entry;
    entry.hash = vosk_file_readers::FileNameHash::from(path, vosk_file_readers::FileNameHashVariant::Ombrix).value;
    entry.contents.assign(contents.begin(), contents.end());
    return entry;
}

// The generator's sequence is fixed by the C++ standard, so a seed gives the same keys on each
// platform. Reordering the draws would change the keys that a seed stands for.
vosk_file_readers::OmbrixKeys random_ombrix_keys(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
    vosk_file_readers::OmbrixKeys keys;
    keys.count_key = byte();
    keys.offset_key = byte();
    keys.size_key = byte();
    keys.hash_key = byte();
    keys.multiplier = byte();
    for (std::uint8_t& a : keys.addends) {
        a = byte();
    }
    return keys;
}

} // namespace vosk_testing_files
