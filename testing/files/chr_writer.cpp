/*
 * Writes three path lists, then one slot for each NPC id from 0 up to the count. Slots carry no
 * id, so a reader can tell an NPC's id only by position, and a gap must still take up a zero byte.
 */
#include "testing/files/chr_writer.hpp"

#include <span>

namespace vosk_testing_files {

namespace {

void write_paths(ByteWriter& out, const std::vector<std::string>& paths) {
    out.u16(static_cast<std::uint16_t>(paths.size()));
    for (const auto& path : paths) {
        out.null_terminated(path);
    }
}

void write_pairs(ByteWriter& out, std::span<const std::pair<std::uint16_t, std::uint16_t>> pairs,
                 std::optional<std::int16_t> count) {
    // An override changes only the stored number; all the pairs are still written.
    out.i16(count.value_or(static_cast<std::int16_t>(pairs.size())));
    for (const auto& [first, second] : pairs) {
        out.u16(first).u16(second);
    }
}

} // namespace

Bytes write_chr(const vosk_file_readers::ChrFile& file, const ChrWriteOptions& options) {
    ByteWriter out;
    write_paths(out, file.skeleton_files);
    write_paths(out, file.motion_files);
    write_paths(out, file.effect_files);
    // The last key is the highest id: NPCs 2 and 5 give 6 slots. An empty map has no last key to
    // read, hence the separate case.
    const std::uint16_t count = options.npc_count.value_or(
        file.npcs.empty() ? std::uint16_t{0} : static_cast<std::uint16_t>(file.npcs.rbegin()->first + 1));
    out.u16(count);
    for (std::uint32_t id = 0; id < count; ++id) {
        const auto it = file.npcs.find(static_cast<std::uint16_t>(id));
        if (it == file.npcs.end()) {
            out.u8(0);
            continue;
        }
        const auto& npc = it->second;
        out.u8(options.defined_byte).u16(npc.skeleton_index).null_terminated(npc.name);
        out.u16(static_cast<std::uint16_t>(npc.model_ids.size()));
        for (const std::uint16_t model : npc.model_ids) {
            out.u16(model);
        }
        write_pairs(out, npc.motion_ids, options.motion_count);
        write_pairs(out, npc.effect_ids, std::nullopt);
    }
    return out.take();
}

} // namespace vosk_testing_files
