#pragma once

// What a loader sees of the server while it runs on an I/O worker. One context per load, used by
// one thread; the server state it reaches is locked.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "engine/asset/server_state.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

class LoadContext {
public:
    LoadContext(detail::ServerState& server, std::string path) : server_(&server), path_(std::move(path)) {}

    // The path being loaded (no label).
    [[nodiscard]] const std::string& path() const noexcept { return path_; }

    // Another file through the reader, synchronously.
    [[nodiscard]] vosk_core::Result<Bytes> read(std::string_view path) const {
        auto bytes = server_->reader->read(path);
        if (!bytes) {
            return std::unexpected(
                vosk_core::Error(std::move(bytes).error()).context(fmt::format("Failed to read {}", path)));
        }
        return std::move(*bytes);
    }
    // The same into a buffer that the caller reuses across reads (`AssetReader::read_into`).
    [[nodiscard]] vosk_core::Result<void> read_into(std::string_view path, Bytes& buffer) const {
        auto read = server_->reader->read_into(path, buffer);
        if (!read) {
            return std::unexpected(
                vosk_core::Error(std::move(read).error()).context(fmt::format("Failed to read {}", path)));
        }
        return {};
    }
    // Whether the reader has a file at `path`: a probe that builds no error when it has none. A file
    // that is there may still fail to read.
    [[nodiscard]] bool is_file(std::string_view path) const { return server_->reader->is_file(path); }

    // The asset of the path itself.
    template <class T>
    void set_default(T value) {
        push<T>(path_, std::move(value));
    }

    // A sub-asset, "path#label".
    template <class T>
    Handle<T> add_labeled(std::string_view label, T value) {
        std::string full = fmt::format("{}#{}", path_, label);
        Handle<T> handle = server_->handle_for(full, type_hash<T>(), type_name<T>()).template cast<T>();
        push<T>(std::move(full), std::move(value));
        return handle;
    }

    // A dependent load: the handle now, the load once this load's result is applied.
    template <class T>
    Handle<T> load(std::string_view path) {
        Handle<T> handle = server_->handle_for(path, type_hash<T>(), type_name<T>()).template cast<T>();
        dependencies_.emplace_back(path);
        return handle;
    }

    // The I/O pool, for scopes inside a load.
    [[nodiscard]] IoTaskPool& io_pool() const noexcept { return *server_->io; }

    [[nodiscard]] std::vector<detail::LoadedAsset> take_assets() noexcept { return std::move(assets_); }
    [[nodiscard]] std::vector<std::string> take_dependencies() noexcept { return std::move(dependencies_); }

private:
    template <class T>
    void push(std::string path, T value);

    detail::ServerState* server_;
    std::string path_;
    std::vector<detail::LoadedAsset> assets_;
    std::vector<std::string> dependencies_;
};

template <class T>
void LoadContext::push(std::string path, T value) {
    assets_.push_back(detail::LoadedAsset{std::move(path), type_hash<T>(), type_name<T>(),
                                          [v = std::move(value)](World& world, AssetId id, std::string p) mutable {
                                              Assets<T>* store = world.resource_mut<Assets<T>>();
                                              if (store == nullptr) {
                                                  return false;
                                              }
                                              store->insert(id, std::move(v), std::move(p));
                                              return true;
                                          }});
}

} // namespace engine
