#pragma once

// One schedule: its systems, flush points and set configuration, and the serial executor.
//
// The order is built at the first run after a change (so registration order never orders systems):
// a topological order of the declared constraints, ties broken by registration order, or by a
// seeded shuffle when a tie-break seed is set (a test aid that exposes hidden order dependencies).
// Build errors name the systems involved: an ordering cycle (with its path), a reference to a
// function not registered in this schedule, or to one registered more than once. A set with no
// members may be referenced. Set configuration holds only in the schedule it was given to. With a
// tie-break seed, the first run after a build also logs every pair of systems with conflicting
// access and no order between them (a warning on "engine::app"; the parallel executor's concern).
//
// A run evaluates each system's conditions (its own and those of every set it is in, directly or
// through nested sets) just before it would run. An error from a system stops the run at once.
// Commands are applied at flush points and at the end, in the order their systems ran.
// Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/schedule_label.hpp"
#include "engine/app/system_config.hpp"
#include "engine/ecs/system.hpp"
#include "vosk-core/src/expected.hpp"

namespace engine {

class Schedule {
public:
    // Names a function for error messages when it is not registered in this schedule.
    using NameOf = std::function<std::string(const void* function)>;

    explicit Schedule(ScheduleLabel label) : label_(label) {}

    void add_systems(SystemConfigs configs);
    void configure_sets(SetConfigs configs);
    void set_tie_break_seed(std::optional<std::uint64_t> seed) {
        seed_ = seed;
        dirty_ = true;
    }

    // Builds the order when needed; the error leaves the schedule unbuilt.
    SystemResult build(const NameOf& name_of = {});
    SystemResult run(World& world, const NameOf& name_of = {});

    // The built order, flush points written as "deferred_flush". Empty before a build and from
    // `add_systems` until the next one.
    [[nodiscard]] std::vector<std::string> order() const;
    [[nodiscard]] const ScheduleLabel& label() const noexcept { return label_; }
    [[nodiscard]] std::size_t system_count() const noexcept { return nodes_.size(); }

private:
    struct Node {
        std::unique_ptr<System> system; // null: a flush point
        std::vector<SetId> sets;
        std::vector<OrderRef> before;
        std::vector<OrderRef> after;
        std::vector<std::unique_ptr<System>> conditions;
    };
    struct SetEntry {
        SetId id;
        std::vector<SetId> parents;
        std::vector<OrderRef> before;
        std::vector<OrderRef> after;
        std::vector<std::unique_ptr<System>> conditions;
    };
    struct Step {
        Node* node;
        std::vector<System*> conditions; // set conditions first, then the node's own
    };

    struct Graph;

    std::size_t set_index(const SetId& id);
    // The phases of build().
    void name_every_set();
    Graph membership_graph();
    SystemResult add_order_edges(Graph& g, const NameOf& name_of);
    SystemResult resolve(const Graph& g, const OrderRef& ref, const std::string& subject, bool ref_is_later,
                         const NameOf& name_of, std::vector<std::uint32_t>& out);
    [[nodiscard]] std::string vertex_name(const Graph& g, std::uint32_t v) const;
    [[nodiscard]] std::string cycle_path(const Graph& g, const std::vector<bool>& placed) const;
    void make_steps(const std::vector<std::uint32_t>& order);
    void find_unordered_pairs(const Graph& g, const std::vector<std::uint32_t>& topo);
    void flush(World& world);
    void report_conflicts(World& world);

    ScheduleLabel label_;
    std::vector<Node> nodes_;
    std::vector<SetEntry> sets_;
    std::vector<Step> steps_;
    std::vector<System*> pending_;
    std::vector<std::pair<System*, System*>> unordered_pairs_;
    std::optional<std::uint64_t> seed_;
    bool dirty_ = true;
};

} // namespace engine
