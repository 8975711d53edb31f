#pragma once

// Change ticks and the change-tracking reference `Tracked<T>`.
//
// The world tick grows by one for every system run; a system instance remembers the tick of its last
// run, and a component or resource counts as changed for it when its changed tick is newer. Ticks are
// 64-bit and never wrap in practice, so there is no wrap handling.

#include <cstdint>
#include <utility>

namespace engine {

using Tick = std::uint64_t;

// Mutable access to one component or resource value. Any mutable dereference (`*t`, `t->`) marks
// the value changed, even when the stored value ends up equal. `write_silently()` and
// `set_if_changed()` are the ways to write without marking. Reading through a const Tracked does not
// mark. A Tracked made from `Opt<T&>` may be empty: test it with `if (t)`.
template <class T>
class Tracked {
public:
    Tracked() = default;
    Tracked(T* value, Tick* added, Tick* changed, Tick last_run, Tick this_run) noexcept
        : value_(value), added_(added), changed_(changed), last_run_(last_run), this_run_(this_run) {}

    explicit operator bool() const noexcept { return value_ != nullptr; }

    T& operator*() noexcept {
        mark_changed();
        return *value_;
    }
    T* operator->() noexcept {
        mark_changed();
        return value_;
    }
    const T& operator*() const noexcept { return *value_; }
    const T* operator->() const noexcept { return value_; }

    // Read access that never marks.
    [[nodiscard]] const T& get() const noexcept { return *value_; }
    // Write access that does not mark: the change stays invisible to `Changed<T>`.
    [[nodiscard]] T& write_silently() noexcept { return *value_; }

    void mark_changed() noexcept { *changed_ = this_run_; }

    // Writes and marks only when the value differs; true when it wrote.
    template <class U>
    bool set_if_changed(U&& value) {
        if (*value_ == value) {
            return false;
        }
        *value_ = std::forward<U>(value);
        mark_changed();
        return true;
    }

    // Relative to the last run of the system that fetched this reference.
    [[nodiscard]] bool is_added() const noexcept { return *added_ > last_run_; }
    [[nodiscard]] bool is_changed() const noexcept { return *changed_ > last_run_; }
    [[nodiscard]] Tick last_changed() const noexcept { return *changed_; }

private:
    T* value_ = nullptr;
    Tick* added_ = nullptr;
    Tick* changed_ = nullptr;
    Tick last_run_ = 0;
    Tick this_run_ = 0;
};

} // namespace engine
