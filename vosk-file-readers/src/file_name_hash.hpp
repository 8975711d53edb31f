#pragma once

// The 32-bit hash by which the hashed and masked archive indexes name their files. Each archive
// variant prepares the path its own way before the shared loop runs. Pure functions; callable
// from any thread.

#include <cstdint>
#include <string_view>

#include <fmt/format.h>

namespace vosk_file_readers {

enum class FileNameHashVariant { Keld, Brask, Ombrix };

struct FileNameHash {
    std::uint32_t value = 0;

    // The hash of a data path (normally a normalised path's text) as `variant` prepares it:
    // slashes become backslashes, each pair of backslashes one, and brask and ombrix upper-case.
    [[nodiscard]] static FileNameHash from(std::string_view path, FileNameHashVariant variant);

    // The loop alone over text as given, with no preparation (quest triggers use this).
    [[nodiscard]] static std::uint32_t hash_text(std::string_view text) noexcept;

    friend bool operator==(const FileNameHash&, const FileNameHash&) = default;
};

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::FileNameHash> : fmt::formatter<std::string_view> {
    auto format(const vosk_file_readers::FileNameHash& h, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "{:08X}", h.value);
    }
};
