#pragma once

// Typed events. `Events<E>` (a resource, made by `app.add_event<E>()`) keeps two buffers; they swap
// once per frame in First, so an event is readable in the frame it was sent and in the next one,
// then dropped. Events sent before the first frame (during assembly, Startup, PostStartup or the
// initial OnEnter) are therefore readable by every system of the first frame.
//
// - `EventOut<E>` sends (appends). Sends from deferred commands land after the direct sends.
// - `EventIn<E>`: each system instance has its own cursor and sees each event once, in send order.
//   A reader that does not call `read()` keeps its cursor; the events stay until they expire.
// - `EventBacklog<E>`: an EventIn plus a persistent queue for readers that must wait; `pull()` at
//   the top of every run moves the new events into the queue, so nothing expires unseen.
// - `Events<E>::drain()` (through `Write<Events<E>>`) takes every stored event out; other readers
//   lose them. The only way to take move-only payloads.
// Not thread-safe.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "engine/ecs/system_param.hpp"

namespace engine {

template <class E>
class EventRange;

template <class E>
class Events {
public:
    void send(E event) { current_.push_back(std::move(event)); }

    // The frame step: the older buffer is dropped, the current one becomes the older.
    void update() {
        std::swap(previous_, current_);
        current_.clear();
        previous_start_ = current_start_;
        current_start_ += previous_.size();
    }

    // Every stored event, oldest first; the buffers are left empty.
    std::vector<E> drain() {
        std::vector<E> out = std::move(previous_);
        out.insert(out.end(), std::make_move_iterator(current_.begin()), std::make_move_iterator(current_.end()));
        current_start_ = previous_start_ = end_id();
        previous_.clear();
        current_.clear();
        return out;
    }

    void clear() { (void)drain(); }

    [[nodiscard]] std::size_t size() const noexcept { return previous_.size() + current_.size(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    // The id the next event will get; ids count every event ever sent.
    [[nodiscard]] std::uint64_t end_id() const noexcept { return current_start_ + current_.size(); }

    // The stored events with id >= cursor.
    [[nodiscard]] EventRange<E> since(std::uint64_t cursor) const noexcept;

private:
    std::vector<E> previous_;
    std::vector<E> current_;
    std::uint64_t previous_start_ = 0;
    std::uint64_t current_start_ = 0;
};

// The events of both buffers after a cursor, in send order. Valid until the next send or swap.
template <class E>
class EventRange {
public:
    EventRange(std::span<const E> older, std::span<const E> newer) noexcept : older_(older), newer_(newer) {}

    class iterator {
    public:
        using value_type = E;
        using difference_type = std::ptrdiff_t;
        using reference = const E&;
        iterator() = default;
        iterator(const EventRange* r, std::size_t i) noexcept : r_(r), i_(i) {}
        const E& operator*() const noexcept {
            return i_ < r_->older_.size() ? r_->older_[i_] : r_->newer_[i_ - r_->older_.size()];
        }
        const E* operator->() const noexcept { return &**this; }
        iterator& operator++() noexcept {
            ++i_;
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const iterator& o) const noexcept { return i_ == o.i_; }

    private:
        const EventRange* r_ = nullptr;
        std::size_t i_ = 0;
    };

    [[nodiscard]] iterator begin() const noexcept { return iterator(this, 0); }
    [[nodiscard]] iterator end() const noexcept { return iterator(this, size()); }
    [[nodiscard]] std::size_t size() const noexcept { return older_.size() + newer_.size(); }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }

private:
    std::span<const E> older_;
    std::span<const E> newer_;
};

template <class E>
EventRange<E> Events<E>::since(std::uint64_t cursor) const noexcept {
    const std::uint64_t from = std::max(cursor, previous_start_);
    std::span<const E> older;
    if (from < current_start_) {
        older = std::span<const E>(previous_).subspan(static_cast<std::size_t>(from - previous_start_));
    }
    const std::uint64_t from_current = std::max(from, current_start_);
    std::span<const E> newer;
    if (from_current < end_id()) {
        newer = std::span<const E>(current_).subspan(static_cast<std::size_t>(from_current - current_start_));
    }
    return EventRange<E>(older, newer);
}

template <class E>
class EventOut {
public:
    explicit EventOut(Events<E>* events) noexcept : events_(events) {}
    void send(E event) const { events_->send(std::move(event)); }

private:
    Events<E>* events_;
};

template <class E>
class EventIn {
public:
    EventIn(const Events<E>* events, std::uint64_t* cursor) noexcept : events_(events), cursor_(cursor) {}

    // The events this reader has not seen; marks them seen.
    EventRange<E> read() const noexcept {
        EventRange<E> r = events_->since(*cursor_);
        *cursor_ = events_->end_id();
        return r;
    }
    [[nodiscard]] bool is_empty() const noexcept { return events_->since(*cursor_).empty(); }
    [[nodiscard]] std::size_t size() const noexcept { return events_->since(*cursor_).size(); }
    // Marks everything seen without reading it.
    void clear() const noexcept { *cursor_ = events_->end_id(); }

private:
    const Events<E>* events_;
    std::uint64_t* cursor_;
};

template <class E>
class EventBacklog {
public:
    EventBacklog(const Events<E>* events, std::uint64_t* cursor, std::deque<E>* queue) noexcept
        : in_(events, cursor), queue_(queue) {}

    // Moves the new events to the end of the queue (copies: the stored events stay for other readers).
    void pull() const {
        for (const E& e : in_.read()) {
            queue_->push_back(e);
        }
    }
    [[nodiscard]] std::deque<E>& queue() const noexcept { return *queue_; }

private:
    EventIn<E> in_;
    std::deque<E>* queue_;
};

namespace detail {
template <class E>
Events<E>* events_of(SystemContext& ctx) {
    ResourceBox<Events<E>>* box = ctx.world->find_resource_box<Events<E>>();
    if (box == nullptr) {
        ctx.missing_resource = type_name<Events<E>>();
        return nullptr;
    }
    return &box->value;
}
} // namespace detail

template <class E>
struct SystemParam<EventOut<E>> {
    struct State {};
    static State init(World& w, SystemAccess& a) {
        detail::declare_resource<Events<E>>(w, a, true);
        return {};
    }
    static EventOut<E> fetch(State&, SystemContext& ctx) { return EventOut<E>(detail::events_of<E>(ctx)); }
};

template <class E>
struct SystemParam<EventIn<E>> {
    // A new reader starts at 0: it sees every event still stored.
    struct State {
        std::uint64_t cursor = 0;
    };
    static State init(World& w, SystemAccess& a) {
        detail::declare_resource<Events<E>>(w, a, false);
        return {};
    }
    static EventIn<E> fetch(State& s, SystemContext& ctx) { return EventIn<E>(detail::events_of<E>(ctx), &s.cursor); }
};

template <class E>
struct SystemParam<EventBacklog<E>> {
    struct State {
        std::uint64_t cursor = 0;
        std::deque<E> queue;
    };
    static State init(World& w, SystemAccess& a) {
        detail::declare_resource<Events<E>>(w, a, false);
        return {};
    }
    static EventBacklog<E> fetch(State& s, SystemContext& ctx) {
        return EventBacklog<E>(detail::events_of<E>(ctx), &s.cursor, &s.queue);
    }
};

// Ends the app after the current frame; the first code sent in a frame is the app's exit code.
struct ExitEvent {
    int code = 0;
};

} // namespace engine
