#pragma once

// The shared state behind `AssetServer` and `LoadContext`. Everything but the receiver is guarded
// by `mutex`; the receiver is drained on the main thread only.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/asset/asset_loader.hpp"
#include "engine/asset/asset_reader.hpp"
#include "engine/asset/handle.hpp"
#include "engine/asset/load_state.hpp"
#include "engine/ecs/world.hpp"
#include "engine/tasks/channel.hpp"
#include "engine/tasks/task_pool.hpp"

namespace engine::detail {

// One finished asset of a load, waiting to be put into its store. `insert` returns false when the
// store of its type is missing.
struct LoadedAsset {
    std::string path; // with "#label" for sub-assets
    std::uint64_t type = 0;
    std::string_view type_name;
    std::move_only_function<bool(World&, AssetId, std::string)> insert;
};

struct LoadOutcome {
    std::string path;
    vosk_core::Result<void> status;
    std::vector<LoadedAsset> assets;
    std::vector<std::string> dependencies;
};

struct PathEntry {
    AssetId id;
    std::weak_ptr<StrongRef> strong;
    LoadState state = LoadState::NotLoaded;
    std::optional<vosk_core::Error> error; // why the load failed, while `state` is Failed
};

struct AssetTypeInfo {
    std::string_view name;
    void (*remove)(World&, AssetId) = nullptr;
};

class ServerState : public std::enable_shared_from_this<ServerState> {
public:
    explicit ServerState(std::shared_ptr<AssetReader> reader);

    // A strong handle for `path` (made on first use; the same path text gives the same id). Empty
    // when the path is already known with another type.
    AnyHandle handle_for(std::string_view path, std::uint64_t type, std::string_view type_name);
    // Starts loading the file of `path` unless its asset is loading, loaded or failed.
    void start_load(std::string_view path);

    const std::shared_ptr<AssetReader> reader;
    const std::shared_ptr<HandleAllocator> handles;

    std::mutex mutex;
    std::shared_ptr<IoTaskPool> io;
    std::map<std::string, std::shared_ptr<const AssetLoader>, std::less<>> loaders; // folded extension
    std::map<std::string, PathEntry, std::less<>> paths;
    std::map<AssetId, std::string> id_paths;
    std::set<std::string, std::less<>> in_flight; // file paths
    std::map<std::uint64_t, AssetTypeInfo> types;
    Sender<LoadOutcome> sender;
    Receiver<LoadOutcome> receiver;

    // The same with `mutex` held.
    void start_load_locked(std::string_view path);
};

} // namespace engine::detail
