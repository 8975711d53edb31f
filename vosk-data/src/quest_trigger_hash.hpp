#pragma once

// The 32-bit name of a quest trigger in messages and scripts: the archive file-name hash loop over
// the raw name (no separator change, no case change beyond the loop's own ASCII folding). Names
// differing only in ASCII letter case hash alike. A plain value; safe to share between threads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include <fmt/format.h>

#include "vosk-file-readers/src/file_name_hash.hpp"

namespace vosk_data {

struct QuestTriggerHash {
    std::uint32_t hash = 0;

    // The empty name hashes to 0. A name of ASCII bytes, as nearly every trigger's is, runs the
    // loop here without its UTF-8 decoding, which took most of its time: the same hash as
    // `FileNameHash::hash_text`, which takes every other name.
    [[nodiscard]] static QuestTriggerHash from(std::string_view name) noexcept {
        const std::array<AsciiStep, 128>& steps = ascii_steps();
        std::uint32_t h1 = start_1;
        std::uint32_t h2 = start_2;
        for (const char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80) {
                return QuestTriggerHash{vosk_file_readers::FileNameHash::hash_text(name)};
            }
            const AsciiStep step = steps[u];
            h1 = (h1 + h2) ^ step.mixed;
            h2 = step.folded + h1 + 33u * h2 + 3u;
        }
        return QuestTriggerHash{name.empty() ? 0u : h1};
    }

    friend constexpr bool operator==(QuestTriggerHash, QuestTriggerHash) noexcept = default;
    friend constexpr auto operator<=>(QuestTriggerHash, QuestTriggerHash) noexcept = default;

private:
    // The loop's state before the first code point.
    static constexpr std::uint32_t start_1 = 0xDEADC0DE;
    static constexpr std::uint32_t start_2 = 0x7FED7FED;

    // What the loop takes from an ASCII code point: its table value and the point itself, both after
    // its letters are folded to upper case.
    struct AsciiStep {
        std::uint32_t mixed = 0;
        std::uint32_t folded = 0;
    };

    // Taken from the loop itself: the hash of a text of one code point u is
    // (start_1 + start_2) ^ mixed(u).
    [[nodiscard]] static const std::array<AsciiStep, 128>& ascii_steps() noexcept {
        static const std::array<AsciiStep, 128> steps = [] {
            std::array<AsciiStep, 128> t{};
            for (std::uint32_t u = 0; u < t.size(); ++u) {
                const char c = static_cast<char>(u);
                t[u].mixed = vosk_file_readers::FileNameHash::hash_text(std::string_view(&c, 1)) ^ (start_1 + start_2);
                t[u].folded = u >= 'a' && u <= 'z' ? u & 0x5Fu : u;
            }
            return t;
        }();
        return steps;
    }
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
