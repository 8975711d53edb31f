#pragma once

// The 32-bit name of a quest trigger in messages and scripts: the archive file-name hash loop over
// the raw name (no separator change, no case change beyond the loop's own ASCII folding). Names
// differing only in ASCII letter case hash alike. A plain value; safe to share between threads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include <fmt/format.h>

#include "vosk-file-readers/src/file_name_hash.hpp"

namespace vosk_data {

struct QuestTriggerHash {
    std::uint32_t hash = 0;

    // The empty name hashes to 0.
    [[nodiscard]] static QuestTriggerHash from(std::string_view name) noexcept {
        return QuestTriggerHash{vosk_file_readers::FileNameHash::hash_text(name)};
    }

    friend constexpr bool operator==(QuestTriggerHash, QuestTriggerHash) noexcept = default;
    friend constexpr auto operator<=>(QuestTriggerHash, QuestTriggerHash) noexcept = default;
};

} // namespace vosk_data

template <>
struct std::hash<vosk_data::QuestTriggerHash> {
    std::size_t operator()(vosk_data::QuestTriggerHash h) const noexcept { return std::hash<std::uint32_t>{}(h.hash); }
};

template <>
struct fmt::formatter<vosk_data::QuestTriggerHash> : fmt::formatter<std::uint32_t> {
    auto format(vosk_data::QuestTriggerHash h, format_context& ctx) const {
        return fmt::formatter<std::uint32_t>::format(h.hash, ctx);
    }
};
