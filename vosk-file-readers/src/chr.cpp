#include "vosk-file-readers/src/chr.hpp"

#include <cstring>

namespace vosk_file_readers {

namespace {

// Each text holds at least its NUL, each pair four bytes.
constexpr std::size_t min_text_bytes = 1;
constexpr std::size_t pair_bytes = 4;

ReadResult<std::vector<std::string>> read_path_table(VoskFileReader& reader) {
    VOSK_TRY(const std::uint16_t count, reader.read_u16());
    if (count > reader.remaining() / min_text_bytes) {
        return std::unexpected(ReadError{});
    }
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        VOSK_TRY(auto path, reader.read_null_terminated_string());
        paths.push_back(std::move(path));
    }
    return paths;
}

// The motion and effect counts are stored as u16 but read signed: a negative count means no
// entries, and its pairs are not read.
template <class Pairs>
ReadResult<void> read_pairs(VoskFileReader& reader, Pairs& pairs) {
    VOSK_TRY(const std::int16_t signed_count, reader.read_i16());
    const std::size_t count = signed_count < 0 ? 0 : static_cast<std::size_t>(signed_count);
    if (count > reader.remaining() / pair_bytes) {
        return std::unexpected(ReadError{});
    }
    // All pairs at once: their bytes are known to be there.
    pairs.resize(count);
    const std::uint8_t* at = reader.data.data() + reader.position;
    for (auto& [first, second] : pairs) {
        std::memcpy(&first, at, 2); // little-endian
        std::memcpy(&second, at + 2, 2);
        at += pair_bytes;
    }
    reader.position += count * pair_bytes;
    return {};
}

ReadResult<void> read_npc(VoskFileReader& reader, NpcModelData& npc) {
    VOSK_TRY(npc.skeleton_index, reader.read_u16());
    VOSK_TRY(npc.name, reader.read_null_terminated_string());
    VOSK_TRY(const std::uint16_t model_count, reader.read_u16());
    if (model_count > reader.remaining() / 2) {
        return std::unexpected(ReadError{});
    }
    npc.model_ids.resize(model_count);
    const std::uint8_t* at = reader.data.data() + reader.position;
    for (std::uint16_t& model : npc.model_ids) {
        std::memcpy(&model, at, 2); // little-endian
        at += 2;
    }
    reader.position += std::size_t{model_count} * 2;
    VOSK_CHECK(read_pairs(reader, npc.motion_ids));
    VOSK_CHECK(read_pairs(reader, npc.effect_ids));
    return {};
}

// Each defined entry holds at least its flag, skeleton, name's NUL and three counts.
constexpr std::size_t min_npc_bytes = 1 + 2 + 1 + 2 + 2 + 2;

} // namespace

vosk_core::Result<ChrFile> ChrFile::read(VoskFileReader& reader, const ReadOptions& /*options*/) {
    ChrFile file;
    VOSK_TRY(file.skeleton_files, read_path_table(reader));
    VOSK_TRY(file.motion_files, read_path_table(reader));
    VOSK_TRY(file.effect_files, read_path_table(reader));
    VOSK_TRY(const std::uint16_t npc_count, reader.read_u16());
    auto& entries = file.npcs.entries_;
    entries.reserve(std::min<std::size_t>(npc_count, reader.remaining() / min_npc_bytes));
    for (std::uint32_t id = 0; id < npc_count; ++id) {
        VOSK_TRY(const std::uint8_t defined, reader.read_u8());
        if (defined == 0) {
            continue;
        }
        // Read in place: ids only grow, so the entry goes last.
        auto& entry = entries.emplace_back(static_cast<std::uint16_t>(id), NpcModelData{});
        VOSK_CHECK(read_npc(reader, entry.second));
    }
    return file;
}

} // namespace vosk_file_readers
