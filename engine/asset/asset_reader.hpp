#pragma once

// Where asset bytes come from. The server calls a reader from its I/O workers, concurrently, with
// paths that carry no "#label"; implementations must be thread-safe. The reader may answer any
// bytes for a path (a game reader serves pseudo-paths this way); the server picks the loader from
// the path's last extension only.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "vosk-core/src/expected.hpp"

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// The path that was looked up and not found.
struct NotFound {
    std::string path;
};

struct AssetMetadata {
    bool is_directory = false;
    std::uint64_t length = 0;
};

class AssetReader {
public:
    virtual ~AssetReader() = default;

    [[nodiscard]] virtual std::expected<Bytes, NotFound> read(std::string_view path) const = 0;
    // `read` into `buffer`, which then holds exactly the file's bytes (on failure its content is
    // unspecified). A reader that copies the bytes anyway copies them into the buffer's capacity, so
    // a loader that reads many files through one buffer allocates it about once.
    [[nodiscard]] virtual std::expected<void, NotFound> read_into(std::string_view path, Bytes& buffer) const {
        auto bytes = read(path);
        if (!bytes) {
            return std::unexpected(std::move(bytes).error());
        }
        buffer = std::move(*bytes);
        return {};
    }
    [[nodiscard]] virtual std::expected<AssetMetadata, NotFound> metadata(std::string_view path) const = 0;
    [[nodiscard]] virtual bool is_dir(std::string_view path) const = 0;
    [[nodiscard]] virtual bool is_file(std::string_view path) const = 0;
    // The names of the entries directly under `path`.
    [[nodiscard]] virtual std::expected<std::vector<std::string>, NotFound> read_dir(std::string_view path) const = 0;
    // Change watching. The server never watches; readers may answer success and do nothing.
    virtual vosk_core::Result<void> watch(std::string_view path, std::optional<std::string> reload_path) = 0;
    virtual vosk_core::Result<void> watch_for_changes() = 0;
};

} // namespace engine

template <>
struct fmt::formatter<engine::NotFound> : fmt::formatter<std::string_view> {
    auto format(const engine::NotFound& e, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "Path not found: {}", e.path);
    }
};
