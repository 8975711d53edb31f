#pragma once

// An in-memory reader for tests and tools. Paths are plain text keys ("a/b.png"); a directory is
// any prefix ending at a '/'. Thread-safe: files may be added while workers read.

#include <map>
#include <mutex>
#include <string>

#include "engine/asset/asset_reader.hpp"

namespace engine {

class MemoryReader final : public AssetReader {
public:
    // Adds or replaces a file.
    void insert(std::string path, Bytes bytes);
    void insert(std::string path, std::string_view text);

    [[nodiscard]] std::expected<Bytes, NotFound> read(std::string_view path) const override;
    [[nodiscard]] std::expected<AssetMetadata, NotFound> metadata(std::string_view path) const override;
    [[nodiscard]] bool is_dir(std::string_view path) const override;
    [[nodiscard]] bool is_file(std::string_view path) const override;
    [[nodiscard]] std::expected<std::vector<std::string>, NotFound> read_dir(std::string_view path) const override;
    vosk_core::Result<void> watch(std::string_view path, std::optional<std::string> reload_path) override;
    vosk_core::Result<void> watch_for_changes() override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Bytes, std::less<>> files_;
};

} // namespace engine
