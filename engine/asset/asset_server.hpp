#pragma once

// The asset server, a resource. `load` returns a strong handle at once and reads and decodes on the
// I/O pool; `apply` (the AssetSet::Apply system, main thread) puts finished assets into their
// stores, sets load states, starts dependent loads and frees assets whose last strong handle went.
// A failed load is logged once ("Failed to load asset {}: {}" on "engine::asset"), its state becomes
// Failed and nothing else happens. Loaders are chosen by the last extension of the path's file name,
// without regard to ASCII case. Nothing is ever watched or reloaded.
//
// Copies share one server. Every member but `apply` is thread-safe and callable through a const
// reference (a system holding `Read<AssetServer>` may add loaders and load).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/asset/asset_loader.hpp"
#include "engine/asset/asset_reader.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "engine/asset/load_state.hpp"
#include "engine/asset/server_state.hpp"

namespace engine {

class AssetServer {
public:
    explicit AssetServer(std::shared_ptr<AssetReader> reader);

    // The pool loads run on (the asset plugin gives it the app's I/O pool).
    void set_io_pool(std::shared_ptr<IoTaskPool> pool) const;

    // A later loader for the same extension replaces the earlier one (logged).
    void add_loader(std::shared_ptr<const AssetLoader> loader) const;

    // A strong handle for `path` ("file" or "file#label"); starts the load unless it is loading,
    // loaded or has failed. The empty handle when the path is already known with another type.
    template <class T>
    Handle<T> load(std::string_view path) const {
        Handle<T> handle = state_->handle_for(path, type_hash<T>(), type_name<T>()).template cast<T>();
        if (!handle.is_empty()) {
            state_->start_load(path);
        }
        return handle;
    }

    // NotLoaded for ids the server never loaded (assets added to a store directly included).
    [[nodiscard]] LoadState load_state(AssetId id) const;
    template <class T>
    [[nodiscard]] LoadState load_state(const Handle<T>& handle) const {
        return load_state(handle.id());
    }
    // Why a load failed: the error it was logged with, while its state is Failed (none otherwise,
    // and none for a failure the server had no error for).
    [[nodiscard]] std::optional<vosk_core::Error> load_error(AssetId id) const;

    // Makes the server able to store and free assets of type T (see `init_asset`).
    template <class T>
    void register_type() const {
        register_type(type_hash<T>(), detail::AssetTypeInfo{type_name<T>(), [](World& w, AssetId id) {
                                                                if (Assets<T>* store = w.resource_mut<Assets<T>>()) {
                                                                    (void)store->remove(id);
                                                                }
                                                            }});
    }

    [[nodiscard]] const std::shared_ptr<detail::HandleAllocator>& handles() const noexcept { return state_->handles; }

    // Main thread: applies finished loads, then dropped handles.
    void apply(World& world) const;

private:
    void register_type(std::uint64_t type, detail::AssetTypeInfo info) const;

    std::shared_ptr<detail::ServerState> state_;
};

} // namespace engine
