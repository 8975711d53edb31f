/*
 * Turns path requests into background loads and brings the results back to the main thread. A
 * request gives its path a lasting id and, if needed, queues one I/O task for the file; the task
 * runs the loader and sends a LoadOutcome through a channel. AssetServer::apply drains that
 * channel into the world's stores, then frees assets whose strong handles went. Path entries,
 * loaders and the files in flight sit in ServerState under one mutex, and the LoadState of an
 * entry decides whether a request starts work.
 */
#include "engine/asset/asset_server.hpp"

#include <exception>

#include <spdlog/spdlog.h>

#include "engine/asset/load_context.hpp"
#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

constexpr std::string_view log_target = "engine::asset";

// Cuts the label off: "a.gltf#Mesh0" gives "a.gltf", and a path without '#' comes back whole
// because substr clamps npos. The result points into the argument's text.
std::string_view file_of(std::string_view path) {
    return path.substr(0, path.find('#'));
}

std::string fold_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The text after the last dot of the file name, folded; empty when there is none.
std::string extension_of(std::string_view file) {
    // Dropping the directory first keeps its dots out: "v1.2/readme" has no extension, while
    // "v1.2/Rock.PNG" gives "png". Without a slash, npos + 1 wraps to 0 and the whole path is the
    // name.
    const std::string_view name = file.substr(file.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : fold_ascii(name.substr(dot + 1));
}

vosk_core::Result<void> run_loader(detail::ServerState& state, detail::LoadOutcome& out) {
    const std::string extension = extension_of(out.path);
    std::shared_ptr<const AssetLoader> loader;
    {
        // Held just long enough to copy the pointer: loader->load can come back to this mutex
        // through LoadContext and handle_for. The copy also keeps the loader alive if add_loader
        // replaces it during the load.
        std::lock_guard lock(state.mutex);
        if (auto it = state.loaders.find(extension); it != state.loaders.end()) {
            loader = it->second;
        }
    }
    if (!loader) {
        return std::unexpected(vosk_core::Error(fmt::format("No loader for the extension \"{}\"", extension)));
    }
    VOSK_TRY(const Bytes bytes, vosk_core::with_context(state.reader->read(out.path), "Could not read the file"));
    LoadContext context(state, out.path);
    VOSK_CHECK(loader->load(bytes, context));
    out.assets = context.take_assets();
    out.dependencies = context.take_dependencies();
    return {};
}

// The entries of one file: the file itself and its "#label" sub-assets.
template <class F>
void for_entries_of(detail::ServerState& state, std::string_view file, F&& fn) {
    if (auto it = state.paths.find(file); it != state.paths.end()) {
        fn(it->first, it->second);
    }
    // Labels need their own search because other keys can sort between them and the file, as
    // "a.png!" does before "a.png#x". The '#' in the prefix keeps "a.png2" out.
    const std::string prefix = fmt::format("{}#", file);
    for (auto it = state.paths.lower_bound(prefix); it != state.paths.end() && it->first.starts_with(prefix); ++it) {
        fn(it->first, it->second);
    }
}

void log_failure(std::string_view path, const vosk_core::Error& error) {
    vosk_core::logger(log_target).error("Failed to load asset {}: {}", path, error);
}

void fail_entry(detail::PathEntry& e, std::string_view path, vosk_core::Error error) {
    log_failure(path, error);
    e.state = LoadState::Failed;
    e.error = std::move(error);
}

void apply_outcome(detail::ServerState& state, World& world, detail::LoadOutcome out) {
    std::lock_guard lock(state.mutex);
    // Has to precede the dependency loop: a dependency on this same file would otherwise find it
    // in flight and wait for a task that has already ended.
    state.in_flight.erase(out.path);
    if (!out.status) {
        log_failure(out.path, out.status.error());
        for_entries_of(state, out.path, [&](const std::string&, detail::PathEntry& e) {
            if (e.state == LoadState::Loading) {
                // Unloaded lets a later request try again, while Failed blocks new loads until the
                // last strong handle is dropped and apply_drop resets the entry.
                e.state = e.strong.expired() ? LoadState::Unloaded : LoadState::Failed;
                e.error = out.status.error();
            }
        });
        return;
    }
    for (detail::LoadedAsset& asset : out.assets) {
        auto it = state.paths.find(asset.path);
        if (it == state.paths.end()) {
            continue; // nobody asked for it
        }
        detail::PathEntry& e = it->second;
        // The drop of an unheld asset may have been handled in an earlier pass, so storing it now
        // could leave it in the store with nothing to remove it.
        if (e.strong.expired()) {
            e.state = LoadState::Unloaded;
        } else if (e.id.type != asset.type) {
            fail_entry(e, asset.path, vosk_core::Error(fmt::format("The loader made a {}", asset.type_name)));
        } else if (!asset.insert(world, e.id, asset.path)) {
            fail_entry(e, asset.path,
                       vosk_core::Error(fmt::format("The asset type {} is not registered", asset.type_name)));
        } else {
            e.state = LoadState::Loaded;
        }
    }
    // Entries still Loading got nothing from the loop above, for example a request for
    // "a.gltf#Typo" when the loader made no such label.
    for_entries_of(state, out.path, [](const std::string& path, detail::PathEntry& e) {
        if (e.state != LoadState::Loading) {
            return;
        }
        if (e.strong.expired()) {
            e.state = LoadState::Unloaded;
        } else {
            fail_entry(e, path, vosk_core::Error("The loader made no such asset"));
        }
    });
    for (const std::string& dependency : out.dependencies) {
        state.start_load_locked(dependency);
    }
}

void apply_drop(detail::ServerState& state, World& world, AssetId id) {
    void (*remove)(World&, AssetId) = nullptr;
    {
        std::lock_guard lock(state.mutex);
        // Ids made by Assets::add have no path entry; they skip this block and are removed through
        // their type alone.
        if (auto p = state.id_paths.find(id); p != state.id_paths.end()) {
            detail::PathEntry& e = state.paths.find(p->second)->second;
            // handle_for can make a new StrongRef for the same id while the drop waits in the
            // queue. If the entry was still Loaded, that request started no load, so the stored
            // asset has to stay.
            if (!e.strong.expired()) {
                return; // loaded again since
            }
            e.state = LoadState::Unloaded;
        }
        if (auto t = state.types.find(id.type); t != state.types.end()) {
            remove = t->second.remove;
        }
    }
    if (remove != nullptr) {
        // Runs after the mutex is released, so destroying the asset does not hold up other
        // threads. Strong handles inside it may queue drops of their own, which the next apply
        // takes.
        remove(world, id);
    }
}

} // namespace

namespace detail {

ServerState::ServerState(std::shared_ptr<AssetReader> r)
    : reader(std::move(r)), handles(std::make_shared<HandleAllocator>()), sender(nullptr), receiver(nullptr) {
    auto [tx, rx] = channel<LoadOutcome>();
    sender = std::move(tx);
    receiver = std::move(rx);
}

AnyHandle ServerState::handle_for(std::string_view path, std::uint64_t type, std::string_view type_name) {
    std::lock_guard lock(mutex);
    auto it = paths.find(path);
    if (it == paths.end()) {
        const AssetId id = handles->next_id(type);
        it = paths.emplace(std::string(path), PathEntry{id, {}, LoadState::NotLoaded, std::nullopt}).first;
        // Both maps are filled together and their entries stay after an unload. Lookups through
        // id_paths rely on this when they dereference the result of paths.find unchecked.
        id_paths.emplace(id, it->first);
    } else if (it->second.id.type != type) {
        vosk_core::logger(log_target).error("Asset {} is already known with another type than {}", path, type_name);
        return {};
    }
    // An expired reference is renewed under the same id, so dropping and reloading "a.png" keeps
    // its AssetId, and weak handles to it name the new asset.
    std::shared_ptr<StrongRef> strong = it->second.strong.lock();
    if (!strong) {
        strong = handles->strong(it->second.id);
        it->second.strong = strong;
    }
    return AnyHandle(std::move(strong));
}

void ServerState::start_load(std::string_view path) {
    std::lock_guard lock(mutex);
    start_load_locked(path);
}

void ServerState::start_load_locked(std::string_view path) {
    auto it = paths.find(path);
    if (it == paths.end() || it->second.strong.expired()) {
        return;
    }
    LoadState& state = it->second.state;
    if (state != LoadState::NotLoaded && state != LoadState::Unloaded) {
        return;
    }
    state = LoadState::Loading;
    const std::string_view file = file_of(path);
    // One task serves the whole file: if "a.gltf#Mesh0" started it, "a.gltf#Mesh1" is just marked
    // Loading and settled by the same outcome. The file stays in flight until that outcome is
    // applied, not merely until the worker ends.
    if (in_flight.contains(file)) {
        return;
    }
    if (!io) {
        fail_entry(it->second, path, vosk_core::Error("The asset server has no I/O pool"));
        return;
    }
    in_flight.emplace(file);
    if (auto root = paths.find(file); root != paths.end() && root->second.state == LoadState::NotLoaded) {
        root->second.state = LoadState::Loading;
    }
    // The queued task holds the state weakly: the state holds the pool, and a pool with queued work
    // must not keep its server alive (a server dropped with loads still queued would never go).
    (void)io->spawn([weak = weak_from_this(), file = std::string(file)] {
        // Holding the state from here on keeps the reader, loaders and channel alive for the whole
        // load.
        const std::shared_ptr<ServerState> self = weak.lock();
        if (!self) {
            return;
        }
        LoadOutcome out{file, {}, {}, {}};
        // A loader that throws fails its load like one that returns an error; otherwise the file
        // would stay loading for the rest of the run.
        try {
            out.status = run_loader(*self, out);
        } catch (const std::exception& error) {
            out.status = std::unexpected(vosk_core::Error(fmt::format("The loader failed: {}", error.what())));
        } catch (...) {
            out.status = std::unexpected(vosk_core::Error("The loader failed with an exception of an unknown type"));
        }
        (void)self->sender.send(std::move(out));
    });
}

} // namespace detail

AssetServer::AssetServer(std::shared_ptr<AssetReader> reader)
    : state_(std::make_shared<detail::ServerState>(std::move(reader))) {}

// Needs to run before the first load. A load without a pool becomes Failed, and setting the pool
// later does not retry it.
void AssetServer::set_io_pool(std::shared_ptr<IoTaskPool> pool) const {
    std::lock_guard lock(state_->mutex);
    state_->io = std::move(pool);
}

void AssetServer::add_loader(std::shared_ptr<const AssetLoader> loader) const {
    std::lock_guard lock(state_->mutex);
    for (const std::string& extension : loader->extensions()) {
        // Folded as in extension_of, so "PNG" also serves "a.png". Extensions are given without
        // the dot, and "tar.gz" would not match because lookups use the text after the last dot.
        auto [it, added] = state_->loaders.insert_or_assign(fold_ascii(extension), loader);
        if (!added) {
            vosk_core::logger(log_target).info("The loader for the extension \"{}\" was replaced", it->first);
        }
    }
}

LoadState AssetServer::load_state(AssetId id) const {
    std::lock_guard lock(state_->mutex);
    auto p = state_->id_paths.find(id);
    return p == state_->id_paths.end() ? LoadState::NotLoaded : state_->paths.find(p->second)->second.state;
}

std::optional<vosk_core::Error> AssetServer::load_error(AssetId id) const {
    std::lock_guard lock(state_->mutex);
    auto p = state_->id_paths.find(id);
    if (p == state_->id_paths.end()) {
        return std::nullopt;
    }
    const detail::PathEntry& e = state_->paths.find(p->second)->second;
    return e.state == LoadState::Failed ? e.error : std::nullopt;
}

void AssetServer::register_type(std::uint64_t type, detail::AssetTypeInfo info) const {
    std::lock_guard lock(state_->mutex);
    state_->types.insert_or_assign(type, info);
}

void AssetServer::apply(World& world) const {
    // Results go before drops, so a handle that vanishes just after the expiry check in
    // apply_outcome, or with a discarded result, is still collected in this pass.
    for (;;) {
        auto outcome = state_->receiver.try_recv();
        if (!outcome) {
            break;
        }
        apply_outcome(*state_, world, std::move(*outcome));
    }
    for (const AssetId id : state_->handles->take_drops()) {
        apply_drop(*state_, world, id);
    }
}

} // namespace engine
