#pragma once

// Asset ids and handles. An id is (type hash, index); index 0 is the empty id. A strong handle keeps
// its asset alive: when the last strong handle of an id goes, the id is queued and the asset is
// removed at the next apply step. A weak handle only names the asset. The default handle is the
// empty weak handle. Handles may be copied and dropped on any thread (the count is atomic and the
// drop queue is locked); they compare and order by id only.

#include <atomic>
#include <compare>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/type_id.hpp"

namespace engine {

struct AssetId {
    std::uint64_t type = 0;
    std::uint64_t index = 0;

    [[nodiscard]] bool is_empty() const noexcept { return index == 0; }
    auto operator<=>(const AssetId&) const = default;
};

namespace detail {

// Ids whose last strong handle went. Thread-safe.
class DropQueue {
public:
    void push(AssetId id) {
        std::lock_guard lock(mutex_);
        ids_.push_back(id);
    }
    std::vector<AssetId> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(ids_, {});
    }

private:
    std::mutex mutex_;
    std::vector<AssetId> ids_;
};

// Shared by every strong handle of one id; its destruction reports the drop.
struct StrongRef {
    StrongRef(AssetId asset, std::shared_ptr<DropQueue> queue) noexcept : id(asset), drops(std::move(queue)) {}
    StrongRef(const StrongRef&) = delete;
    StrongRef& operator=(const StrongRef&) = delete;
    ~StrongRef() { drops->push(id); }

    AssetId id;
    std::shared_ptr<DropQueue> drops;
};

// Hands out fresh ids (never reused) for the stores and the server. Thread-safe.
class HandleAllocator {
public:
    HandleAllocator() : drops_(std::make_shared<DropQueue>()) {}

    [[nodiscard]] AssetId next_id(std::uint64_t type) noexcept {
        return AssetId{type, next_.fetch_add(1, std::memory_order_relaxed)};
    }
    [[nodiscard]] std::shared_ptr<StrongRef> strong(AssetId id) const {
        return std::make_shared<StrongRef>(id, drops_);
    }
    [[nodiscard]] std::vector<AssetId> take_drops() { return drops_->take(); }

private:
    std::atomic<std::uint64_t> next_{1};
    std::shared_ptr<DropQueue> drops_;
};

} // namespace detail

template <class T>
class Handle;

// A handle of any asset type.
class AnyHandle {
public:
    AnyHandle() = default;
    explicit AnyHandle(std::shared_ptr<detail::StrongRef> strong) noexcept
        : id_(strong->id), strong_(std::move(strong)) {}
    [[nodiscard]] static AnyHandle weak_of(AssetId id) noexcept {
        AnyHandle h;
        h.id_ = id;
        return h;
    }

    [[nodiscard]] AssetId id() const noexcept { return id_; }
    [[nodiscard]] bool is_strong() const noexcept { return strong_ != nullptr; }
    [[nodiscard]] bool is_weak() const noexcept { return strong_ == nullptr; }
    [[nodiscard]] bool is_empty() const noexcept { return id_.is_empty(); }
    [[nodiscard]] AnyHandle weak() const noexcept { return weak_of(id_); }

    // The typed handle (strong stays strong); the empty handle when the type differs.
    template <class T>
    [[nodiscard]] Handle<T> cast() const;

    bool operator==(const AnyHandle& o) const noexcept { return id_ == o.id_; }
    auto operator<=>(const AnyHandle& o) const noexcept { return id_ <=> o.id_; }

private:
    template <class T>
    friend class Handle;

    AssetId id_;
    std::shared_ptr<detail::StrongRef> strong_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    [[nodiscard]] static Handle weak_of(AssetId id) noexcept {
        Handle h;
        h.id_ = id;
        return h;
    }

    [[nodiscard]] AssetId id() const noexcept { return id_; }
    [[nodiscard]] bool is_strong() const noexcept { return strong_ != nullptr; }
    [[nodiscard]] bool is_weak() const noexcept { return strong_ == nullptr; }
    [[nodiscard]] bool is_empty() const noexcept { return id_.is_empty(); }
    [[nodiscard]] Handle weak() const noexcept { return weak_of(id_); }
    [[nodiscard]] AnyHandle untyped() const noexcept { return strong_ ? AnyHandle(strong_) : AnyHandle::weak_of(id_); }

    bool operator==(const Handle& o) const noexcept { return id_ == o.id_; }
    auto operator<=>(const Handle& o) const noexcept { return id_ <=> o.id_; }

private:
    friend class AnyHandle;

    AssetId id_;
    std::shared_ptr<detail::StrongRef> strong_;
};

template <class T>
Handle<T> AnyHandle::cast() const {
    Handle<T> h;
    if (id_.type == type_hash<T>()) {
        h.id_ = id_;
        h.strong_ = strong_;
    }
    return h;
}

} // namespace engine
