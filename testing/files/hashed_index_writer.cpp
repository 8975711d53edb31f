/*
 * Builds an archive's index and data file together, and makes the entries and keys that go into
 * them. An entry carries its path's hash and its stored bytes; the index writer lays those bytes
 * end to end and records where each run starts. Scrambling is a last pass over the finished index,
 * block by block, with a state that is chained from the count word. The compression and encryption
 * helpers prepare keld entries before they reach the index.
 */
#include "testing/files/hashed_index_writer.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <random>
#include <stdexcept>

#include <openssl/evp.h>
#include <zlib.h>

#include "vosk-file-readers/src/file_name_hash.hpp"
#include "vosk-file-readers/src/hashed_index.hpp"

namespace vosk_testing_files {
namespace {

namespace hashed_index = vosk_file_readers::hashed_index;

// Works in place on a complete index. The eight header bytes stay readable, because the count word
// at byte 4 is the starting state, and a remainder shorter than a block stays as written.
void scramble(Bytes& index, const vosk_file_readers::HashedIndexKeys& keys) {
    std::uint32_t state = 0;
    std::memcpy(&state, index.data() + 4, sizeof state);
    for (std::size_t start = 8; start + hashed_index::block_bytes < index.size(); start += hashed_index::block_bytes) {
        const std::span<std::uint8_t, hashed_index::block_bytes> block(index.data() + start, hashed_index::block_bytes);
        const std::uint32_t current = state;
        hashed_index::apply_block_key(current, block, keys);
        // The block is already scrambled here, so a reader has to derive the next state before it
        // undoes the block.
        state = hashed_index::next_state(current, block, keys); // the schedule runs on the stored form
    }
}

Bytes text_bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

} // namespace

HashedArchiveFiles write_hashed_index(const HashedIndexRecord& record, const HashedIndexWriteOptions& options) {
    HashedArchiveFiles files;
    ByteWriter out;
    const auto count = static_cast<std::uint32_t>(record.entries.size());
    // With 3 entries and a mask of 0x10000005 the word is 0x10000006. A count that itself had the
    // flag bit would clear it again, which the assertion below catches.
    std::uint32_t count_word = options.scramble ? count ^ options.scramble->count_mask : count;
    assert(!options.scramble || (count_word & hashed_index::scrambled_flag) != 0);
    // An overriding count word also becomes the starting state of the scrambling, which reads it
    // back from these bytes.
    out.u32(record.header_value).u32(options.count_word.value_or(count_word));
    for (const HashedIndexEntry& entry : record.entries) {
        // The default offset is the data size before this entry is appended: entries of 5 and 3
        // bytes get offsets 0 and 5. An override changes only the index, so later entries keep
        // their real offsets.
        out.u32(entry.hash)
            .u32(entry.size.value_or(static_cast<std::uint32_t>(entry.stored.size())))
            .u64(entry.offset.value_or(files.data.size()));
        files.data.insert(files.data.end(), entry.stored.begin(), entry.stored.end());
    }
    out.bytes(options.trailing);
    files.index = out.take();
    if (options.scramble) {
        scramble(files.index, *options.scramble);
    }
    // The limit keeps the subtraction from wrapping; cutting more than there is leaves an empty
    // index.
    files.index.resize(files.index.size() - std::min(options.cut_bytes, files.index.size()));
    return files;
}

HashedIndexEntry brask_entry(std::string_view path, std::string_view contents) {
    HashedIndexEntry entry;
    entry.hash = vosk_file_readers::FileNameHash::from(path, vosk_file_readers::FileNameHashVariant::Brask).value;
    entry.stored = text_bytes(contents);
    return entry;
}

HashedIndexEntry keld_entry(std::string_view path, std::string_view contents, const vosk_file_readers::KeldKeys& keys) {
    HashedIndexEntry entry;
    entry.hash = vosk_file_readers::FileNameHash::from(path, vosk_file_readers::FileNameHashVariant::Keld).value;
    entry.stored = text_bytes(contents);
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // No extension: there is no dot, the last dot lies in a folder name ("data.v2/readme"), or it
    // starts the file name ("a/.lit").
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot <= slash + 1) || dot == 0) {
        return entry;
    }
    const std::string_view extension = path.substr(dot + 1);
    // `kind` indexes both the extension list and the file keys, so the two must keep the same
    // order. The comparison is case-sensitive and leaves out the dot.
    for (std::size_t kind = 0; kind < vosk_file_readers::keld_extensions.size(); ++kind) {
        if (vosk_file_readers::keld_extensions[kind] == extension) {
            if (vosk_file_readers::keld_kind_is_inflated(kind)) {
                // Compression has to come before encryption: a reader decrypts first, then
                // inflates.
                entry.stored = zlib_compress(entry.stored);
            }
            entry.stored = aes128_ctr_encrypt(entry.stored, keys.files[kind].key, keys.files[kind].counter);
        }
    }
    return entry;
}

vosk_file_readers::HashedIndexKeys random_hashed_index_keys(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    vosk_file_readers::HashedIndexKeys keys;
    keys.count_mask = static_cast<std::uint32_t>(rng()) | hashed_index::scrambled_flag;
    for (std::uint32_t& a : keys.addends) {
        a = static_cast<std::uint32_t>(rng() % 256);
    }
    for (std::uint32_t& m : keys.moduli) {
        // The range is 1 to 255, as a modulus of 0 could not be divided by.
        m = static_cast<std::uint32_t>(1 + rng() % 255);
    }
    // Shuffling only reorders the default key order, so no value is lost or repeated. The
    // resulting order for a seed may differ between standard libraries.
    std::shuffle(keys.key_order.begin(), keys.key_order.end(), rng);
    return keys;
}

vosk_file_readers::KeldKeys random_keld_keys(std::uint64_t seed) {
    // The seed is altered so that the file keys do not repeat the draws made for the index keys
    // from the plain seed.
    std::mt19937_64 rng(seed ^ 0x6B656C64u);
    vosk_file_readers::KeldKeys keys;
    keys.index = random_hashed_index_keys(seed);
    for (vosk_file_readers::KeldFileKey& file : keys.files) {
        for (std::uint8_t& b : file.key) {
            b = static_cast<std::uint8_t>(rng());
        }
        for (std::uint8_t& b : file.counter) {
            b = static_cast<std::uint8_t>(rng());
        }
    }
    return keys;
}

Bytes aes128_ctr_encrypt(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 16>& key,
                         const std::array<std::uint8_t, 16>& counter) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    Bytes out(bytes.size() + 16);
    int written = 0;
    // Freeing a null context does nothing, so one failure branch serves a failed allocation and
    // failed calls alike.
    if (context == nullptr ||
        EVP_EncryptInit_ex(context, EVP_aes_128_ctr(), nullptr, key.data(), counter.data()) != 1 ||
        EVP_EncryptUpdate(context, out.data(), &written, bytes.data(), static_cast<int>(bytes.size())) != 1) {
        EVP_CIPHER_CTX_free(context);
        throw std::runtime_error("AES-128-CTR failed");
    }
    EVP_CIPHER_CTX_free(context);
    // Counter mode works as a stream without padding, so the output is as long as the input and no
    // final call is needed.
    out.resize(static_cast<std::size_t>(written));
    return out;
}

Bytes zlib_compress(std::span<const std::uint8_t> bytes) {
    // `size` goes in as the worst-case capacity and comes back as the length actually used.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    out.resize(size);
    return out;
}

} // namespace vosk_testing_files
