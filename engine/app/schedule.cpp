#include "engine/app/schedule.hpp"

#include <algorithm>
#include <cstdint>
#include <expected>
#include <numeric>
#include <queue>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "vosk-core/src/log.hpp"

namespace engine {

namespace {

using Vertex = std::uint32_t;

// Finds a cycle among the vertices Kahn's algorithm could not place; returns it closed (a … a).
std::vector<Vertex> find_cycle(const std::vector<std::vector<Vertex>>& adj, const std::vector<bool>& placed) {
    enum Color : std::uint8_t { White, Grey, Black };
    std::vector<Color> color(adj.size(), White);
    std::vector<std::pair<Vertex, std::size_t>> stack;
    for (Vertex root = 0; root < adj.size(); ++root) {
        if (placed[root] || color[root] != White) {
            continue;
        }
        stack.push_back({root, 0});
        color[root] = Grey;
        while (!stack.empty()) {
            auto& [v, next] = stack.back();
            if (next == adj[v].size()) {
                color[v] = Black;
                stack.pop_back();
                continue;
            }
            const Vertex w = adj[v][next++];
            if (placed[w] || color[w] == Black) {
                continue;
            }
            if (color[w] == Grey) {
                std::vector<Vertex> cycle;
                auto it = std::find_if(stack.begin(), stack.end(), [&](const auto& f) { return f.first == w; });
                for (; it != stack.end(); ++it) {
                    cycle.push_back(it->first);
                }
                cycle.push_back(w);
                return cycle;
            }
            color[w] = Grey;
            stack.push_back({w, 0});
        }
    }
    return {};
}

} // namespace

void Schedule::add_systems(SystemConfigs configs) {
    const std::size_t base = nodes_.size();
    for (NodeConfig& c : configs.nodes()) {
        Node node{std::move(c.system), std::move(c.sets), std::move(c.before), std::move(c.after), {}};
        for (auto* refs : {&node.before, &node.after}) {
            for (OrderRef& r : *refs) {
                if (r.kind == OrderRef::Kind::Node) {
                    r.node += base;
                }
            }
        }
        for (const Condition& cond : c.conditions) {
            node.conditions.push_back(cond.make());
        }
        nodes_.push_back(std::move(node));
    }
    dirty_ = true;
}

void Schedule::configure_sets(SetConfigs configs) {
    for (SetConfig& c : configs.sets()) {
        SetEntry& entry = sets_[set_index(c.set)];
        entry.parents.insert(entry.parents.end(), c.parents.begin(), c.parents.end());
        entry.before.insert(entry.before.end(), c.before.begin(), c.before.end());
        entry.after.insert(entry.after.end(), c.after.begin(), c.after.end());
        for (const Condition& cond : c.conditions) {
            entry.conditions.push_back(cond.make());
        }
    }
    dirty_ = true;
}

std::size_t Schedule::set_index(const SetId& id) {
    for (std::size_t i = 0; i < sets_.size(); ++i) {
        if (sets_[i].id == id) {
            return i;
        }
    }
    sets_.push_back(SetEntry{id, {}, {}, {}, {}});
    return sets_.size() - 1;
}

SystemResult Schedule::build(const NameOf& name_of) {
    if (!dirty_) {
        return {};
    }
    steps_.clear();

    // Every set named anywhere gets a start and an end vertex, so an empty set still orders
    // what comes before it against what comes after it.
    for (const Node& node : nodes_) {
        for (const SetId& s : node.sets) {
            set_index(s);
        }
        for (const auto* refs : {&node.before, &node.after}) {
            for (const OrderRef& r : *refs) {
                if (r.kind == OrderRef::Kind::Set) {
                    set_index(r.set);
                }
            }
        }
    }
    for (std::size_t i = 0; i < sets_.size(); ++i) {
        std::vector<SetId> named = sets_[i].parents;
        for (const auto* refs : {&sets_[i].before, &sets_[i].after}) {
            for (const OrderRef& r : *refs) {
                if (r.kind == OrderRef::Kind::Set) {
                    named.push_back(r.set);
                }
            }
        }
        for (const SetId& s : named) {
            set_index(s);
        }
    }

    const auto n = static_cast<Vertex>(nodes_.size());
    const auto start = [n](std::size_t s) { return static_cast<Vertex>(n + 2 * s); };
    const auto end = [n](std::size_t s) { return static_cast<Vertex>(n + 2 * s + 1); };
    std::vector<std::vector<Vertex>> adj(n + 2 * sets_.size());
    const auto edge = [&](Vertex from, Vertex to) { adj[from].push_back(to); };
    const auto vertex_name = [&](Vertex v) -> std::string {
        if (v < n) {
            return nodes_[v].system ? nodes_[v].system->name() : std::string("deferred_flush");
        }
        return to_string(sets_[(v - n) / 2].id);
    };

    for (std::size_t s = 0; s < sets_.size(); ++s) {
        edge(start(s), end(s));
        for (const SetId& p : sets_[s].parents) {
            const std::size_t pi = set_index(p);
            edge(start(pi), start(s));
            edge(end(s), end(pi));
        }
    }
    for (Vertex i = 0; i < n; ++i) {
        for (const SetId& s : nodes_[i].sets) {
            const std::size_t si = set_index(s);
            edge(start(si), i);
            edge(i, end(si));
        }
    }

    // `subject` ordered before (or after) `ref`: the vertices of ref that take part.
    const auto resolve = [&](const OrderRef& ref, const std::string& subject, bool ref_is_later,
                             std::vector<Vertex>& out) -> SystemResult {
        out.clear();
        switch (ref.kind) {
        case OrderRef::Kind::Node:
            out.push_back(static_cast<Vertex>(ref.node));
            return {};
        case OrderRef::Kind::Set: {
            const std::size_t si = set_index(ref.set);
            out.push_back(ref_is_later ? start(si) : end(si));
            return {};
        }
        case OrderRef::Kind::Function:
            for (Vertex i = 0; i < n; ++i) {
                if (nodes_[i].system && nodes_[i].system->function_id() == ref.function) {
                    out.push_back(i);
                }
            }
            break;
        }
        if (out.size() == 1) {
            return {};
        }
        std::string target = name_of ? name_of(ref.function) : std::string();
        if (target.empty()) {
            target = fmt::format("system@{}", ref.function);
        }
        const char* relation = ref_is_later ? "before" : "after";
        if (out.empty()) {
            return std::unexpected(vosk_core::Error(
                fmt::format("Schedule {}: {} is ordered {} {}, which is not registered in this schedule",
                            to_string(label_), subject, relation, target)));
        }
        return std::unexpected(vosk_core::Error(
            fmt::format("Schedule {}: {} is ordered {} {}, which is registered {} times in this schedule",
                        to_string(label_), subject, relation, target, out.size())));
    };

    std::vector<Vertex> targets;
    for (Vertex i = 0; i < n; ++i) {
        const std::string subject = vertex_name(i);
        for (const OrderRef& r : nodes_[i].before) {
            VOSK_CHECK(resolve(r, subject, true, targets));
            for (Vertex t : targets) {
                edge(i, t);
            }
        }
        for (const OrderRef& r : nodes_[i].after) {
            VOSK_CHECK(resolve(r, subject, false, targets));
            for (Vertex t : targets) {
                edge(t, i);
            }
        }
    }
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        const std::string subject = to_string(sets_[s].id);
        const std::vector<OrderRef> before = sets_[s].before;
        const std::vector<OrderRef> after = sets_[s].after;
        for (const OrderRef& r : before) {
            VOSK_CHECK(resolve(r, subject, true, targets));
            for (Vertex t : targets) {
                edge(end(s), t);
            }
        }
        for (const OrderRef& r : after) {
            VOSK_CHECK(resolve(r, subject, false, targets));
            for (Vertex t : targets) {
                edge(t, start(s));
            }
        }
    }

    // Kahn's algorithm. Set vertices go first when ready (they run nothing); systems by their
    // registration index or its seeded permutation.
    std::vector<std::int64_t> key(adj.size(), -1);
    std::iota(key.begin(), key.begin() + n, 0);
    if (seed_) {
        std::mt19937_64 rng(*seed_);
        std::shuffle(key.begin(), key.begin() + n, rng);
    }
    std::vector<std::uint32_t> in_degree(adj.size(), 0);
    for (const auto& out : adj) {
        for (Vertex w : out) {
            ++in_degree[w];
        }
    }
    using Entry = std::pair<std::int64_t, Vertex>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> ready;
    for (Vertex v = 0; v < adj.size(); ++v) {
        if (in_degree[v] == 0) {
            ready.push({key[v], v});
        }
    }
    std::vector<bool> placed(adj.size(), false);
    std::vector<Vertex> order;
    std::vector<Vertex> topo;
    std::size_t placed_count = 0;
    while (!ready.empty()) {
        const Vertex v = ready.top().second;
        ready.pop();
        placed[v] = true;
        ++placed_count;
        topo.push_back(v);
        if (v < n) {
            order.push_back(v);
        }
        for (Vertex w : adj[v]) {
            if (--in_degree[w] == 0) {
                ready.push({key[w], w});
            }
        }
    }
    if (placed_count != adj.size()) {
        std::string path;
        for (Vertex v : find_cycle(adj, placed)) {
            std::string name = vertex_name(v);
            const std::size_t tail = path.rfind(" -> ");
            const std::string_view last =
                tail == std::string::npos ? std::string_view(path) : std::string_view(path).substr(tail + 4);
            if (last != name) {
                path += (path.empty() ? "" : " -> ") + name;
            }
        }
        return std::unexpected(
            vosk_core::Error(fmt::format("Schedule {} has an ordering cycle: {}", to_string(label_), path)));
    }

    for (Vertex v : order) {
        Step step{&nodes_[v], {}};
        // Conditions of every enclosing set, nearest first, each set once.
        std::vector<std::size_t> seen;
        std::vector<SetId> todo = nodes_[v].sets;
        while (!todo.empty()) {
            const std::size_t si = set_index(todo.back());
            todo.pop_back();
            if (std::find(seen.begin(), seen.end(), si) != seen.end()) {
                continue;
            }
            seen.push_back(si);
            for (auto& c : sets_[si].conditions) {
                step.conditions.push_back(c.get());
            }
            todo.insert(todo.end(), sets_[si].parents.begin(), sets_[si].parents.end());
        }
        for (auto& c : nodes_[v].conditions) {
            step.conditions.push_back(c.get());
        }
        steps_.push_back(std::move(step));
    }
    unordered_pairs_.clear();
    if (seed_) {
        // Which systems each vertex must precede, walking the topological order backwards.
        std::vector<std::vector<bool>> reach(adj.size(), std::vector<bool>(n, false));
        for (auto it = topo.rbegin(); it != topo.rend(); ++it) {
            for (Vertex w : adj[*it]) {
                if (w < n) {
                    reach[*it][w] = true;
                }
                for (Vertex k = 0; k < n; ++k) {
                    if (reach[w][k]) {
                        reach[*it][k] = true;
                    }
                }
            }
        }
        for (Vertex i = 0; i < n; ++i) {
            for (Vertex j = i + 1; j < n; ++j) {
                if (nodes_[i].system && nodes_[j].system && !reach[i][j] && !reach[j][i]) {
                    unordered_pairs_.emplace_back(nodes_[i].system.get(), nodes_[j].system.get());
                }
            }
        }
    }
    dirty_ = false;
    return {};
}

void Schedule::report_conflicts(World& world) {
    for (auto [a, b] : unordered_pairs_) {
        a->initialize(world);
        b->initialize(world);
        if (a->access().conflicts_with(b->access())) {
            vosk_core::logger("engine::app")
                .warn("Schedule {}: conflicting access, no order: {} and {}", to_string(label_), a->name(), b->name());
        }
    }
    unordered_pairs_.clear();
}

SystemResult Schedule::run(World& world, const NameOf& name_of) {
    VOSK_CHECK(build(name_of));
    if (!unordered_pairs_.empty()) {
        report_conflicts(world);
    }
    for (Step& step : steps_) {
        System* system = step.node->system.get();
        if (system == nullptr) {
            flush(world);
            continue;
        }
        bool allowed = true;
        for (System* condition : step.conditions) {
            auto r = condition->run(world);
            if (!r) {
                pending_.clear();
                return std::unexpected(std::move(r).error());
            }
            if (!*r) {
                allowed = false;
                break;
            }
        }
        if (!allowed) {
            continue;
        }
        auto r = system->run(world);
        if (!r) {
            pending_.clear();
            return std::unexpected(std::move(r).error());
        }
        if (system->has_commands()) {
            pending_.push_back(system);
        }
    }
    flush(world);
    return {};
}

void Schedule::flush(World& world) {
    for (System* s : pending_) {
        s->apply_commands(world);
    }
    pending_.clear();
}

std::vector<std::string> Schedule::order() const {
    std::vector<std::string> out;
    for (const Step& s : steps_) {
        out.push_back(s.node->system ? s.node->system->name() : std::string("deferred_flush"));
    }
    return out;
}

} // namespace engine
