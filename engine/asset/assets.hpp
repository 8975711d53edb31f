#pragma once

// `Assets<T>`: the store of one asset type, a resource. Changes queue AssetEvents (Created on add
// and insert, Modified on get_mut, Removed on remove), which the asset systems move into
// `Events<AssetEvent<T>>` in AssetSet::Apply and in Last. Iteration is in id order. Not
// thread-safe (a resource: main thread or declared access only).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/asset/asset_event.hpp"
#include "engine/asset/handle.hpp"

namespace engine {

template <class T>
class Assets {
public:
    explicit Assets(std::shared_ptr<detail::HandleAllocator> handles) : handles_(std::move(handles)) {}

    // Stores an asset made at run time; it lives while strong handles to it exist.
    Handle<T> add(T value) {
        const AssetId id = handles_->next_id(type_hash<T>());
        Handle<T> handle = AnyHandle(handles_->strong(id)).template cast<T>();
        insert(id, std::move(value));
        return handle;
    }

    // Stores under a given id (the server's loads); replacing reports Modified.
    void insert(AssetId id, T value, std::optional<std::string> path = std::nullopt) {
        const bool existed = values_.contains(id);
        values_.insert_or_assign(id, std::move(value));
        if (path) {
            paths_.insert_or_assign(id, std::move(*path));
        }
        queue(existed ? AssetEventKind::Modified : AssetEventKind::Created, id);
    }

    [[nodiscard]] const T* get(AssetId id) const noexcept {
        auto it = values_.find(id);
        return it == values_.end() ? nullptr : &it->second;
    }
    [[nodiscard]] const T* get(const Handle<T>& h) const noexcept { return get(h.id()); }

    // Mutable access; reports Modified when the asset exists.
    T* get_mut(AssetId id) {
        T* value = get_mut_silent(id);
        if (value != nullptr) {
            queue(AssetEventKind::Modified, id);
        }
        return value;
    }
    T* get_mut(const Handle<T>& h) { return get_mut(h.id()); }

    // Mutable access without an event.
    T* get_mut_silent(AssetId id) noexcept {
        auto it = values_.find(id);
        return it == values_.end() ? nullptr : &it->second;
    }
    T* get_mut_silent(const Handle<T>& h) noexcept { return get_mut_silent(h.id()); }

    std::optional<T> remove(AssetId id) {
        auto it = values_.find(id);
        if (it == values_.end()) {
            return std::nullopt;
        }
        std::optional<T> out(std::move(it->second));
        values_.erase(it);
        paths_.erase(id);
        queue(AssetEventKind::Removed, id);
        return out;
    }
    std::optional<T> remove(const Handle<T>& h) { return remove(h.id()); }

    [[nodiscard]] bool contains(AssetId id) const noexcept { return values_.contains(id); }
    [[nodiscard]] bool contains(const Handle<T>& h) const noexcept { return contains(h.id()); }
    [[nodiscard]] std::size_t size() const noexcept { return values_.size(); }
    [[nodiscard]] const std::map<AssetId, T>& iter() const noexcept { return values_; }

    // The path a loaded asset came from (with its "#label"); null for assets added at run time.
    [[nodiscard]] const std::string* path_of(AssetId id) const noexcept {
        auto it = paths_.find(id);
        return it == paths_.end() ? nullptr : &it->second;
    }

    // The queued events, oldest first (the asset systems call this).
    std::vector<AssetEvent<T>> take_events() { return std::exchange(events_, {}); }

private:
    void queue(AssetEventKind kind, AssetId id) { events_.push_back(AssetEvent<T>{kind, Handle<T>::weak_of(id)}); }

    std::shared_ptr<detail::HandleAllocator> handles_;
    std::map<AssetId, T> values_;
    std::map<AssetId, std::string> paths_;
    std::vector<AssetEvent<T>> events_;
};

} // namespace engine
