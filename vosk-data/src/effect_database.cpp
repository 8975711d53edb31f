/*
 * Collects the defined effect files as pointers into `effect_files` itself, so they hold only
 * while that vector is unchanged.
 */
#include "vosk-data/src/effect_database.hpp"

namespace vosk_data {

std::vector<std::pair<EffectFileId, const vosk_file_readers::VfsPathBuf*>> EffectDatabase::iter_files() const {
    std::vector<std::pair<EffectFileId, const vosk_file_readers::VfsPathBuf*>> files;
    // Starts at 1 because `EffectFileId` refuses 0; the 0xFFFF bound keeps the 16-bit cast from
    // wrapping.
    for (std::size_t n = 1; n < effect_files.size() && n <= 0xFFFF; ++n) {
        if (effect_files[n]) {
            files.emplace_back(EffectFileId(static_cast<std::uint16_t>(n)), &*effect_files[n]);
        }
    }
    return files;
}

} // namespace vosk_data
