/*
 * Serves files from a map sorted by path, guarded by one mutex. Directories are not stored: they
 * are inferred from keys that share a prefix, which the sort order keeps adjacent. The watch calls
 * succeed and do nothing.
 */
#include "engine/asset/memory_reader.hpp"

#include <algorithm>

namespace engine {

namespace {

// The added slash keeps "tex" from matching "textures/a.png". An empty path stays empty and so
// matches all keys, which makes it the root.
std::string dir_prefix(std::string_view path) {
    std::string prefix(path);
    if (!prefix.empty() && prefix.back() != '/') {
        prefix.push_back('/');
    }
    return prefix;
}

} // namespace

void MemoryReader::insert(std::string path, Bytes bytes) {
    std::lock_guard lock(mutex_);
    files_.insert_or_assign(std::move(path), std::move(bytes));
}

void MemoryReader::insert(std::string path, std::string_view text) {
    insert(std::move(path), Bytes(text.begin(), text.end()));
}

std::expected<Bytes, NotFound> MemoryReader::read(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) {
        return std::unexpected(NotFound{std::string(path)});
    }
    // Copied under the lock, so a later insert cannot change bytes a worker already holds.
    return it->second;
}

std::expected<AssetMetadata, NotFound> MemoryReader::metadata(std::string_view path) const {
    // Asked before locking because is_dir takes the same non-recursive mutex. A path that is both
    // a file and a directory prefix reports as a directory.
    if (is_dir(path)) {
        return AssetMetadata{true, 0};
    }
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) {
        return std::unexpected(NotFound{std::string(path)});
    }
    return AssetMetadata{false, it->second.size()};
}

bool MemoryReader::is_dir(std::string_view path) const {
    const std::string prefix = dir_prefix(path);
    std::lock_guard lock(mutex_);
    auto it = files_.lower_bound(prefix);
    return it != files_.end() && it->first.starts_with(prefix);
}

bool MemoryReader::is_file(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return files_.contains(path);
}

std::expected<std::vector<std::string>, NotFound> MemoryReader::read_dir(std::string_view path) const {
    const std::string prefix = dir_prefix(path);
    std::vector<std::string> names;
    std::lock_guard lock(mutex_);
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix); ++it) {
        const std::string_view rest = std::string_view(it->first).substr(prefix.size());
        std::string name(rest.substr(0, rest.find('/')));
        // With "a/b/x", "a/b/y" and "a/c", listing "a" yields "b", skips the second "b", then adds
        // "c". Comparing with the last name is enough for files of one directory, as their keys
        // are adjacent.
        if (names.empty() || names.back() != name) {
            names.push_back(std::move(name));
        }
    }
    if (names.empty()) {
        return std::unexpected(NotFound{std::string(path)});
    }
    return names;
}

vosk_core::Result<void> MemoryReader::watch(std::string_view /*path*/, std::optional<std::string> /*reload_path*/) {
    return {};
}

vosk_core::Result<void> MemoryReader::watch_for_changes() {
    return {};
}

} // namespace engine
