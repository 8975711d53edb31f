#pragma once

// Application states (`app.add_state<AppState>(initial)`). `Current<S>` holds the value the state
// schedules last entered; systems request a change by setting `Pending<S>`. The App applies a
// request once per frame, between PreUpdate and Update, and when several requests are made in one
// frame the last one wins. Requesting the current value does nothing. See App for the timing.

#include <optional>
#include <utility>

#include "engine/app/schedule_label.hpp"

namespace engine {

template <StateValue S>
class Current {
public:
    explicit Current(S value) noexcept : value_(value) {}
    [[nodiscard]] S get() const noexcept { return value_; }
    bool operator==(const Current&) const = default;

private:
    S value_;
};

template <StateValue S>
class Pending {
public:
    Pending() = default;
    // Requests `value` for the next transition step; replaces an earlier request.
    void set(S value) noexcept { value_ = value; }
    [[nodiscard]] const std::optional<S>& get() const noexcept { return value_; }
    std::optional<S> take() noexcept { return std::exchange(value_, std::nullopt); }
    void clear() noexcept { value_.reset(); }

private:
    std::optional<S> value_;
};

} // namespace engine
