#pragma once

// The check every reader makes before it reserves room for a count read from a file, and the
// counted lists built on it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "vosk-core/src/expected.hpp"

#include "vosk-file-readers/src/reader.hpp"

namespace vosk_file_readers {

// Fails with "Unexpected end of file" unless `count` records of at least `min_record_size` bytes
// each fit in what remains, so that a damaged count is never reserved.
[[nodiscard]] inline ReadResult<void> check_count_fits(const VoskFileReader& reader, std::uint64_t count,
                                                       std::size_t min_record_size) noexcept {
    if (count > reader.remaining() / min_record_size) {
        return std::unexpected(ReadError{});
    }
    return {};
}

// `check_count_fits` for a list that adds `count` records to `existing` ones of its kind read
// before: besides fitting in what remains, all of them together must fit in the whole file, so that
// a table pointing many times at one block cannot multiply what is allocated.
[[nodiscard]] inline ReadResult<void> check_block_count_fits(const VoskFileReader& reader, std::size_t existing,
                                                             std::uint64_t count, std::size_t min_record_size) {
    VOSK_CHECK(check_count_fits(reader, count, min_record_size));
    if (existing + count > reader.data.size() / min_record_size) {
        return std::unexpected(ReadError{});
    }
    return {};
}

// A u32 count followed by that many records of at least `min_record_size` bytes each, `existing`
// records of the kind having been read before; fails as `check_block_count_fits` does when they
// cannot fit.
[[nodiscard]] inline ReadResult<std::uint32_t> read_u32_count(VoskFileReader& reader, std::size_t min_record_size,
                                                              std::size_t existing = 0) {
    VOSK_TRY(const std::uint32_t count, reader.read_u32());
    VOSK_CHECK(check_block_count_fits(reader, existing, count, min_record_size));
    return count;
}

// Appends `count` records read by `read_record(reader)` (a Result of the element type or of one it
// converts to) to `list`. The caller has checked that the count fits.
template <class T, class F>
vosk_core::Result<void> read_records_into(VoskFileReader& reader, std::uint32_t count, std::vector<T>& list,
                                          F&& read_record) {
    list.reserve(list.size() + count);
    for (std::uint32_t i = 0; i < count; ++i) {
        VOSK_TRY(auto record, read_record(reader));
        list.emplace_back(std::move(record));
    }
    return {};
}

// A counted list: a u32 count, then that many records of at least `min_record_size` bytes each,
// appended to `list` (see `read_u32_count` for `existing`).
template <class T, class F>
vosk_core::Result<void> read_counted_list(VoskFileReader& reader, std::vector<T>& list, std::size_t min_record_size,
                                          F&& read_record, std::size_t existing = 0) {
    VOSK_TRY(const std::uint32_t count, read_u32_count(reader, min_record_size, existing));
    return read_records_into(reader, count, list, std::forward<F>(read_record));
}

} // namespace vosk_file_readers
