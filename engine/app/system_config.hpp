#pragma once

// How systems and sets are added to a schedule:
//
//   app.add_systems(Update, system<&login_system>().run_if(in_state(AppState::GameLogin)));
//   app.add_systems(Update, systems<&a_system, &b_system>().chain().in_set(GameSystemSets::Ui));
//   app.add_systems(Update, system<&zone_time_system>().after(&world_time_system));
//   app.configure_sets(PostUpdate, sets(GameStages::ZoneChange, GameStages::AfterUpdate).chain());
//
// `after`/`before` take a system function (every registration of it in the schedule) or a set.
// The builders are used as temporaries (their methods are rvalue-qualified).

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/condition.hpp"
#include "engine/app/system_set.hpp"
#include "engine/ecs/system.hpp"

namespace engine {

struct OrderRef {
    enum class Kind { Function, Set, Node };
    Kind kind = Kind::Set;
    const void* function = nullptr; // Kind::Function
    SetId set;                      // Kind::Set
    std::size_t node = 0;           // Kind::Node: index within the same add_systems call (chains)

    template <class R, class... A>
    static OrderRef of(R (*fn)(A...)) noexcept {
        return OrderRef{Kind::Function, reinterpret_cast<const void*>(fn), {}, 0};
    }
    static OrderRef of(SetId set) noexcept { return OrderRef{Kind::Set, nullptr, set, 0}; }
};

// One schedule entry: a system, or a flush point when `system` is null.
struct NodeConfig {
    std::unique_ptr<System> system;
    std::vector<SetId> sets;
    std::vector<OrderRef> before;
    std::vector<OrderRef> after;
    std::vector<Condition> conditions;
};

class SystemConfigs {
public:
    SystemConfigs() = default;
    explicit SystemConfigs(std::unique_ptr<System> system) { push(std::move(system)); }

    SystemConfigs&& add(std::unique_ptr<System> system) && {
        push(std::move(system));
        return std::move(*this);
    }
    SystemConfigs&& in_set(SetId set) && {
        for (auto& n : nodes_) {
            n.sets.push_back(set);
        }
        return std::move(*this);
    }
    template <class T>
    SystemConfigs&& before(T target) && {
        for (auto& n : nodes_) {
            n.before.push_back(OrderRef::of(target));
        }
        return std::move(*this);
    }
    template <class T>
    SystemConfigs&& after(T target) && {
        for (auto& n : nodes_) {
            n.after.push_back(OrderRef::of(target));
        }
        return std::move(*this);
    }
    // Each entry gets its own instance of the condition.
    SystemConfigs&& run_if(const Condition& condition) && {
        for (auto& n : nodes_) {
            n.conditions.push_back(condition);
        }
        return std::move(*this);
    }
    // The entries run one after the other, in the order given.
    SystemConfigs&& chain() && {
        for (std::size_t i = 1; i < nodes_.size(); ++i) {
            nodes_[i].after.push_back(OrderRef{OrderRef::Kind::Node, nullptr, {}, i - 1});
        }
        return std::move(*this);
    }

    [[nodiscard]] std::vector<NodeConfig>& nodes() noexcept { return nodes_; }

private:
    void push(std::unique_ptr<System> system) { nodes_.push_back(NodeConfig{std::move(system), {}, {}, {}, {}}); }
    std::vector<NodeConfig> nodes_;
};

template <auto F>
SystemConfigs system() {
    return SystemConfigs(make_system<F>());
}

template <auto... Fs>
SystemConfigs systems() {
    SystemConfigs out;
    (static_cast<void>(std::move(out).add(make_system<Fs>())), ...);
    return out;
}

// A flush point: applies the commands queued by the systems that ran before it in this schedule run.
// Every schedule also ends with one.
inline SystemConfigs deferred_flush() {
    return SystemConfigs(nullptr);
}

struct SetConfig {
    SetId set;
    std::vector<SetId> parents;
    std::vector<OrderRef> before;
    std::vector<OrderRef> after;
    std::vector<Condition> conditions;
};

class SetConfigs {
public:
    explicit SetConfigs(std::vector<SetId> ids) {
        for (const SetId& id : ids) {
            sets_.push_back(SetConfig{id, {}, {}, {}, {}});
        }
    }

    SetConfigs&& in_set(SetId parent) && {
        for (auto& s : sets_) {
            s.parents.push_back(parent);
        }
        return std::move(*this);
    }
    template <class T>
    SetConfigs&& before(T target) && {
        for (auto& s : sets_) {
            s.before.push_back(OrderRef::of(target));
        }
        return std::move(*this);
    }
    template <class T>
    SetConfigs&& after(T target) && {
        for (auto& s : sets_) {
            s.after.push_back(OrderRef::of(target));
        }
        return std::move(*this);
    }
    // Evaluated for each member just before it would run.
    SetConfigs&& run_if(const Condition& condition) && {
        for (auto& s : sets_) {
            s.conditions.push_back(condition);
        }
        return std::move(*this);
    }
    SetConfigs&& chain() && {
        for (std::size_t i = 1; i < sets_.size(); ++i) {
            sets_[i].after.push_back(OrderRef::of(sets_[i - 1].set));
        }
        return std::move(*this);
    }

    [[nodiscard]] std::vector<SetConfig>& sets() noexcept { return sets_; }

private:
    std::vector<SetConfig> sets_;
};

template <class... Es>
SetConfigs sets(Es... ids) {
    return SetConfigs(std::vector<SetId>{SetId(ids)...});
}

} // namespace engine
