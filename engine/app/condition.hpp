#pragma once

// Run conditions: read-only systems returning bool, evaluated just before the guarded system would
// run. A Condition is a recipe; every system (or set) it guards gets its own instance, so each has
// its own last-run tick. A skipped system still counts as done for ordering.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/app/state.hpp"
#include "engine/ecs/system.hpp"

namespace engine {

class Condition {
public:
    using Factory = std::function<std::unique_ptr<System>()>;
    explicit Condition(Factory factory) : factory_(std::move(factory)) {}
    [[nodiscard]] std::unique_ptr<System> make() const { return factory_(); }

private:
    Factory factory_;
};

// Any system function returning bool.
template <auto F>
Condition condition() {
    return Condition([] { return make_system<F>(); });
}

namespace detail {

// A condition whose body is a small callable over the world (no parameters, no commands).
template <class Body>
class WorldCondition final : public System {
public:
    WorldCondition(std::string name, Body body, void (*declare)(World&, SystemAccess&))
        : System(std::move(name), nullptr), body_(std::move(body)), declare_(declare) {}
    void initialize(World& world) override {
        if (!initialized_) {
            declare_(world, access_);
            initialized_ = true;
        }
    }

private:
    std::expected<bool, vosk_core::Error> run_unchecked(SystemContext& ctx) override { return body_(*ctx.world); }
    Body body_;
    void (*declare_)(World&, SystemAccess&);
};

template <class Body>
std::unique_ptr<System> world_condition(std::string name, Body body, void (*declare)(World&, SystemAccess&)) {
    return std::make_unique<WorldCondition<Body>>(std::move(name), std::move(body), declare);
}

} // namespace detail

// True while `Current<S>` holds `value`; false when the state is not registered.
template <StateValue S>
Condition in_state(S value) {
    return Condition([value] {
        return detail::world_condition(
            fmt::format("in_state({} {})", type_name<S>(), static_cast<long long>(value)),
            [value](World& w) {
                const Current<S>* current = w.resource<Current<S>>();
                return current != nullptr && current->get() == value;
            },
            [](World& w, SystemAccess& a) { detail::declare_resource<Current<S>>(w, a, false); });
    });
}

template <class T>
Condition resource_exists() {
    return Condition([] {
        return detail::world_condition(
            fmt::format("resource_exists({})", type_name<T>()), [](World& w) { return w.contains_resource<T>(); },
            [](World& w, SystemAccess& a) { detail::declare_resource<T>(w, a, false); });
    });
}

Condition and_(Condition a, Condition b);
Condition or_(Condition a, Condition b);
Condition not_(Condition a);

} // namespace engine
