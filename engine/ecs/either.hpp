#pragma once

// `Either<Q1, Q2>`: two queries whose accesses would conflict, in one system, used one at a time.
// `first()` and `second()` each make a fresh query; do not keep one while using the other (a
// parallel executor may rely on it). Both accesses are declared.

#include <utility>

#include "engine/ecs/system_param.hpp"

namespace engine {

template <class Q1, class Q2>
class Either {
public:
    Either(World& world, const typename Q1::State& s1, const typename Q2::State& s2, Tick last_run,
           Tick this_run) noexcept
        : world_(&world), s1_(&s1), s2_(&s2), last_run_(last_run), this_run_(this_run) {}

    [[nodiscard]] Q1 first() const { return Q1(*world_, *s1_, last_run_, this_run_); }
    [[nodiscard]] Q2 second() const { return Q2(*world_, *s2_, last_run_, this_run_); }

private:
    World* world_;
    const typename Q1::State* s1_;
    const typename Q2::State* s2_;
    Tick last_run_;
    Tick this_run_;
};

template <class Q1, class Q2>
struct SystemParam<Either<Q1, Q2>> {
    using State = std::pair<typename Q1::State, typename Q2::State>;
    static State init(World& w, SystemAccess& a) {
        Q1::declare(w, a);
        Q2::declare(w, a);
        return State{Q1::init_state(w), Q2::init_state(w)};
    }
    static Either<Q1, Q2> fetch(State& s, SystemContext& ctx) {
        return Either<Q1, Q2>(*ctx.world, s.first, s.second, ctx.last_run, ctx.this_run);
    }
};

} // namespace engine
