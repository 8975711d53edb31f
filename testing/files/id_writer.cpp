/*
 * Writes each ID as its name, a tab and its number, then the trailer text as given.
 */
#include "testing/files/id_writer.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace vosk_testing_files {

Bytes write_id(const vosk_file_readers::IdFile& file, const IdWriteOptions& options) {
    std::vector<std::pair<std::string, std::int32_t>> entries(file.ids.begin(), file.ids.end());
    // Sorting makes the output independent of the order in which `ids` iterates.
    std::sort(entries.begin(), entries.end());
    ByteWriter w;
    for (const auto& [name, number] : entries) {
        w.bytes(fmt::format("{}\t{}{}", name, number, options.line_ending));
    }
    w.bytes(options.trailer);
    return w.take();
}

} // namespace vosk_testing_files
