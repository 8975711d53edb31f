#pragma once

// Data paths: every path is normalised once (backslashes to slashes, one pass that turns each pair
// of slashes into one, Unicode full upper-casing, white space trimmed from both ends) and then
// passed around without normalising again.

#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "vosk-file-readers/src/path_text.hpp"

namespace vosk_file_readers {

// The normalised form of `text`.
[[nodiscard]] std::string normalise_path(std::string_view text);

// The Unicode full upper-case mapping alone, as normalisation applies it.
[[nodiscard]] std::string to_upper_case(std::string_view text);

// The normalised form of `text`, written into `out`.
void normalise_path_into(std::string_view text, PathText& out);

class VfsPath;

// An owned, normalised data path.
class VfsPathBuf {
public:
    VfsPathBuf() = default;
    // Normalises the text.
    explicit VfsPathBuf(std::string_view text) { normalise_path_into(text, text_); }
    explicit VfsPathBuf(const char* text) : VfsPathBuf(std::string_view(text)) {}
    explicit VfsPathBuf(const std::string& text) : VfsPathBuf(std::string_view(text)) {}
    // Copies an already normalised path.
    explicit VfsPathBuf(const VfsPath& path);

    [[nodiscard]] std::string_view text() const noexcept { return text_.view(); }
    friend bool operator==(const VfsPathBuf&, const VfsPathBuf&) = default;
    friend auto operator<=>(const VfsPathBuf&, const VfsPathBuf&) = default;

private:
    PathText text_;
};

// A normalised data path that borrows the text of a `VfsPathBuf` or owns the text a conversion
// normalised. Conversions from text and host paths normalise; from a `VfsPathBuf` they do not.
class VfsPath {
public:
    VfsPath(const VfsPathBuf& path) noexcept : borrowed_(&path) {}        // NOLINT: borrowed, not normalised again
    VfsPath(std::string_view text) { normalise_path_into(text, owned_); } // NOLINT: text normalises
    VfsPath(const char* text) : VfsPath(std::string_view(text)) {}        // NOLINT
    VfsPath(const std::string& text) : VfsPath(std::string_view(text)) {} // NOLINT
    // A host path is taken as text first, with U+FFFD for anything that is not valid UTF-8.
    VfsPath(const std::filesystem::path& host_path); // NOLINT

    VfsPath(const VfsPath& other) : owned_(other.owned_), borrowed_(other.borrowed_) {}
    VfsPath& operator=(const VfsPath& other) {
        owned_ = other.owned_;
        borrowed_ = other.borrowed_;
        return *this;
    }

    [[nodiscard]] std::string_view text() const noexcept { return borrowed_ ? borrowed_->text() : owned_.view(); }
    friend bool operator==(const VfsPath& a, const VfsPath& b) noexcept { return a.text() == b.text(); }

private:
    PathText owned_;
    const VfsPathBuf* borrowed_ = nullptr;
};

inline VfsPathBuf::VfsPathBuf(const VfsPath& path) : text_(path.text()) {}

} // namespace vosk_file_readers

template <>
struct fmt::formatter<vosk_file_readers::VfsPathBuf> : fmt::formatter<std::string_view> {
    auto format(const vosk_file_readers::VfsPathBuf& p, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(p.text(), ctx);
    }
};

template <>
struct fmt::formatter<vosk_file_readers::VfsPath> : fmt::formatter<std::string_view> {
    auto format(const vosk_file_readers::VfsPath& p, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(p.text(), ctx);
    }
};
