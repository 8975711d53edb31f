/*
 * Turns registered systems and sets into an ordered list of steps and runs them against a world.
 * Registration only stores nodes and set entries and marks the schedule dirty; the next run
 * rebuilds the ordering graph, sorts it and makes steps that point into the nodes. While the steps
 * run, systems with commands collect in pending_ until a node without a system, or the end of the
 * run, flushes them. With a seed, ties in the order are shuffled and systems left without an order
 * are checked once per build for conflicting access.
 */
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
    // A depth-first walk with its own stack instead of recursion: Grey vertices are on the current
    // path, Black ones are finished and lead to no cycle.
    enum Color : std::uint8_t { White, Grey, Black };
    std::vector<Color> color(adj.size(), White);
    std::vector<std::pair<Vertex, std::size_t>> stack;
    for (Vertex root = 0; root < adj.size(); ++root) {
        // A placed vertex cannot lie on a cycle, but an unplaced one may merely come after one, so
        // the walk may need several roots.
        if (placed[root] || color[root] != White) {
            continue;
        }
        stack.push_back({root, 0});
        color[root] = Grey;
        while (!stack.empty()) {
            // Both names refer into the top stack entry, so next++ is remembered for when the walk
            // returns to v. Neither may be used after a push or pop.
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
            // An edge back to the current path closes a cycle, which is the stack from w to its
            // top. With a, b, c on the stack and an edge from c to b, the result is b, c, b.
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
    // Node refs count from the start of their own batch, so they are shifted by the nodes already
    // stored: with 5 nodes present, ref 1 becomes 6.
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
    steps_.clear(); // they point into the nodes, which may have moved
    dirty_ = true;
}

void Schedule::configure_sets(SetConfigs configs) {
    for (SetConfig& c : configs.sets()) {
        // Configuring the same set again adds to its entry and replaces nothing. The nodes do not
        // move here, so the old steps are kept, and order() shows them until the next build.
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

// Finds the set or appends an empty entry for it. An append can move the entries of sets_ and
// raises the set count, so every set must be named before a Graph is sized from it.
std::size_t Schedule::set_index(const SetId& id) {
    for (std::size_t i = 0; i < sets_.size(); ++i) {
        if (sets_[i].id == id) {
            return i;
        }
    }
    sets_.push_back(SetEntry{id, {}, {}, {}, {}});
    return sets_.size() - 1;
}

// The ordering graph of a build: one vertex a node, then a start and an end vertex a set.
struct Schedule::Graph {
    // Vertices are numbered nodes first, then two for each set. With 3 nodes and 2 sets there are
    // 7 vertices, and set 1 has its start at 5 and its end at 6.
    Vertex n = 0;
    std::vector<std::vector<Vertex>> adj;

    Graph(std::size_t nodes, std::size_t sets) : n(static_cast<Vertex>(nodes)), adj(nodes + 2 * sets) {}
    [[nodiscard]] Vertex start(std::size_t s) const { return static_cast<Vertex>(n + 2 * s); }
    [[nodiscard]] Vertex end(std::size_t s) const { return static_cast<Vertex>(n + 2 * s + 1); }
    void edge(Vertex from, Vertex to) { adj[from].push_back(to); }
};

namespace {

// The result of Kahn's algorithm: the placed systems in order, every placed vertex in order, and
// which vertices were placed (all of them unless there is a cycle).
struct TopoOrder {
    std::vector<Vertex> systems;
    std::vector<Vertex> all;
    std::vector<bool> placed;
};

// Set vertices go first when ready (they run nothing); systems by their registration index or its
// seeded permutation.
TopoOrder topological_order(const std::vector<std::vector<Vertex>>& adj, Vertex n, std::optional<std::uint64_t> seed) {
    // Set vertices keep the key -1, below every system's key, so a ready set boundary is taken
    // before any ready system.
    std::vector<std::int64_t> key(adj.size(), -1);
    std::iota(key.begin(), key.begin() + n, 0);
    // Only the tie-break keys are shuffled; the edges still bind, so every seed gives a valid
    // order.
    if (seed) {
        std::mt19937_64 rng(*seed);
        std::shuffle(key.begin(), key.begin() + n, rng);
    }
    // Parallel edges are counted one by one here and taken off one by one below, so duplicate
    // constraints do no harm.
    std::vector<std::uint32_t> in_degree(adj.size(), 0);
    for (const auto& out : adj) {
        for (Vertex w : out) {
            ++in_degree[w];
        }
    }
    using Entry = std::pair<std::int64_t, Vertex>;
    // With std::greater the smallest key is on top; equal keys of set vertices fall back to the
    // lower vertex number.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> ready;
    for (Vertex v = 0; v < adj.size(); ++v) {
        if (in_degree[v] == 0) {
            ready.push({key[v], v});
        }
    }
    TopoOrder out{{}, {}, std::vector<bool>(adj.size(), false)};
    while (!ready.empty()) {
        const Vertex v = ready.top().second;
        ready.pop();
        out.placed[v] = true;
        out.all.push_back(v);
        if (v < n) {
            out.systems.push_back(v);
        }
        for (Vertex w : adj[v]) {
            // A vertex on a cycle, or behind one, never gets down to zero and so stays unplaced,
            // which is how build notices the cycle.
            if (--in_degree[w] == 0) {
                ready.push({key[w], w});
            }
        }
    }
    return out;
}

} // namespace

SystemResult Schedule::build(const NameOf& name_of) {
    if (!dirty_) {
        return {};
    }
    // From here until the end the schedule has no steps and stays dirty, so after an error the
    // next run builds again instead of running a stale or partial order.
    steps_.clear();
    name_every_set();
    Graph graph = membership_graph();
    VOSK_CHECK(add_order_edges(graph, name_of));

    const TopoOrder topo = topological_order(graph.adj, graph.n, seed_);
    if (topo.all.size() != graph.adj.size()) {
        return std::unexpected(vosk_core::Error(
            fmt::format("Schedule {} has an ordering cycle: {}", to_string(label_), cycle_path(graph, topo.placed))));
    }
    make_steps(topo.systems);
    unordered_pairs_.clear();
    // The search is done only for seeded schedules, as it needs a table of vertices by systems.
    if (seed_) {
        find_unordered_pairs(graph, topo.all);
    }
    dirty_ = false;
    return {};
}

// Every set named anywhere gets a start and an end vertex, so an empty set still orders what comes
// before it against what comes after it.
void Schedule::name_every_set() {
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
        // The names are copied first because set_index may append to sets_ and move the entry
        // being read.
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
}

// A set spans its members and nested sets: its start precedes them, its end follows them.
Schedule::Graph Schedule::membership_graph() {
    Graph g(nodes_.size(), sets_.size());
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        // This edge carries the order through a set without members: what precedes its start still
        // precedes its end.
        g.edge(g.start(s), g.end(s));
        for (const SetId& p : sets_[s].parents) {
            // The set is already named, so this only finds it; an append would give an index
            // beyond the graph's vertices. For a system x in B, nested in A, the order is start A,
            // start B, x, end B, end A.
            const std::size_t pi = set_index(p);
            g.edge(g.start(pi), g.start(s));
            g.edge(g.end(s), g.end(pi));
        }
    }
    for (Vertex i = 0; i < g.n; ++i) {
        for (const SetId& s : nodes_[i].sets) {
            const std::size_t si = set_index(s);
            g.edge(g.start(si), i);
            g.edge(i, g.end(si));
        }
    }
    return g;
}

// The `before` and `after` constraints of nodes and sets.
SystemResult Schedule::add_order_edges(Graph& g, const NameOf& name_of) {
    // One buffer serves all refs, since resolve clears it before filling it.
    std::vector<Vertex> targets;
    // Edges from `vertex` to the targets of each ref (before), or from them to `vertex` (after).
    const auto constrain = [&](const std::vector<OrderRef>& refs, const std::string& subject, bool before,
                               Vertex vertex) -> SystemResult {
        for (const OrderRef& r : refs) {
            VOSK_CHECK(resolve(g, r, subject, before, name_of, targets));
            for (Vertex t : targets) {
                before ? g.edge(vertex, t) : g.edge(t, vertex);
            }
        }
        return {};
    };
    for (Vertex i = 0; i < g.n; ++i) {
        const std::string subject = vertex_name(g, i);
        VOSK_CHECK(constrain(nodes_[i].before, subject, true, i));
        VOSK_CHECK(constrain(nodes_[i].after, subject, false, i));
    }
    for (std::size_t s = 0; s < sets_.size(); ++s) {
        const std::string subject = to_string(sets_[s].id);
        // Copies, because resolve calls set_index, which is able to grow sets_ while the refs are
        // being walked.
        const std::vector<OrderRef> before = sets_[s].before;
        const std::vector<OrderRef> after = sets_[s].after;
        // A set ordered before something must be finished first, so its end vertex gets the edge;
        // one ordered after something must not have begun, so its start vertex does.
        VOSK_CHECK(constrain(before, subject, true, g.end(s)));
        VOSK_CHECK(constrain(after, subject, false, g.start(s)));
    }
    return {};
}

// `subject` ordered before (or after) `ref`: the vertices of ref that take part.
SystemResult Schedule::resolve(const Graph& g, const OrderRef& ref, const std::string& subject, bool ref_is_later,
                               const NameOf& name_of, std::vector<Vertex>& out) {
    out.clear();
    switch (ref.kind) {
    case OrderRef::Kind::Node:
        // The index was already shifted to the whole schedule by add_systems.
        out.push_back(static_cast<Vertex>(ref.node));
        return {};
    case OrderRef::Kind::Set: {
        const std::size_t si = set_index(ref.set);
        // The near boundary of the set is used: a system before A points to A's start and so
        // precedes all its members, and a system after A follows A's end.
        out.push_back(ref_is_later ? g.start(si) : g.end(si));
        return {};
    }
    case OrderRef::Kind::Function:
        for (Vertex i = 0; i < g.n; ++i) {
            // Every node is compared, without stopping at the first match, because a function ref
            // must name exactly one system. None or several is an error, as the order would be
            // meaningless or ambiguous.
            if (nodes_[i].system && nodes_[i].system->function_id() == ref.function) {
                out.push_back(i);
            }
        }
        break;
    }
    if (out.size() == 1) {
        return {};
    }
    // name_of may be empty or know no name for the function; the message then shows the id itself.
    std::string target = name_of ? name_of(ref.function) : std::string();
    if (target.empty()) {
        target = fmt::format("system@{}", ref.function);
    }
    const char* relation = ref_is_later ? "before" : "after";
    if (out.empty()) {
        return std::unexpected(
            vosk_core::Error(fmt::format("Schedule {}: {} is ordered {} {}, which is not registered in this schedule",
                                         to_string(label_), subject, relation, target)));
    }
    return std::unexpected(
        vosk_core::Error(fmt::format("Schedule {}: {} is ordered {} {}, which is registered {} times in this schedule",
                                     to_string(label_), subject, relation, target, out.size())));
}

std::string Schedule::vertex_name(const Graph& g, Vertex v) const {
    if (v < g.n) {
        return nodes_[v].system ? nodes_[v].system->name() : std::string("deferred_flush");
    }
    // Halving the offset maps both vertices of a set to its index: with 3 nodes, vertices 5 and 6
    // both give set 1.
    return to_string(sets_[(v - g.n) / 2].id);
}

// The names along a cycle among the unplaced vertices; a set's start and end are named once.
std::string Schedule::cycle_path(const Graph& g, const std::vector<bool>& placed) const {
    std::string path;
    for (Vertex v : find_cycle(g.adj, placed)) {
        std::string name = vertex_name(g, v);
        // Compares with the name after the last " -> ", which is 4 characters long, and skips an
        // immediate repeat. If A is before B and B before A, the four set vertices and the closing
        // one print as "A -> B -> A".
        const std::size_t tail = path.rfind(" -> ");
        const std::string_view last =
            tail == std::string::npos ? std::string_view(path) : std::string_view(path).substr(tail + 4);
        if (last != name) {
            path += (path.empty() ? "" : " -> ") + name;
        }
    }
    return path;
}

void Schedule::make_steps(const std::vector<Vertex>& order) {
    for (Vertex v : order) {
        // Steps borrow the node and its conditions, so they last only until add_systems clears
        // them.
        Step step{&nodes_[v], {}};
        // Conditions of every enclosing set, nearest first, each set once.
        std::vector<std::size_t> seen;
        // Used as a stack: the set named last comes first, and its parents come before the
        // remaining sets. For sets A and B, with B inside C, the order is B, C, A.
        std::vector<SetId> todo = nodes_[v].sets;
        while (!todo.empty()) {
            const std::size_t si = set_index(todo.back());
            todo.pop_back();
            // A set can be reached along several paths; without this check its conditions would
            // run twice for one step.
            if (std::find(seen.begin(), seen.end(), si) != seen.end()) {
                continue;
            }
            seen.push_back(si);
            // All members of a set borrow the same condition instances, and run evaluates them
            // again before each member.
            for (auto& c : sets_[si].conditions) {
                step.conditions.push_back(c.get());
            }
            todo.insert(todo.end(), sets_[si].parents.begin(), sets_[si].parents.end());
        }
        // The system's own conditions come last, so they are not evaluated when a set's condition
        // is false.
        for (auto& c : nodes_[v].conditions) {
            step.conditions.push_back(c.get());
        }
        steps_.push_back(std::move(step));
    }
}

// The pairs of systems with no order between them, walking the topological order backwards to find
// which systems each vertex must precede.
void Schedule::find_unordered_pairs(const Graph& g, const std::vector<Vertex>& topo) {
    // reach[v][k] means that system k must come after vertex v. Walking backwards, the row of each
    // successor w is complete before it is merged into the row of its predecessor.
    std::vector<std::vector<bool>> reach(g.adj.size(), std::vector<bool>(g.n, false));
    for (auto it = topo.rbegin(); it != topo.rend(); ++it) {
        for (Vertex w : g.adj[*it]) {
            if (w < g.n) {
                reach[*it][w] = true;
            }
            for (Vertex k = 0; k < g.n; ++k) {
                if (reach[w][k]) {
                    reach[*it][k] = true;
                }
            }
        }
    }
    for (Vertex i = 0; i < g.n; ++i) {
        for (Vertex j = i + 1; j < g.n; ++j) {
            // Nodes without a system are left out of the pairs but still connect: two systems
            // ordered through a flush count as ordered.
            if (nodes_[i].system && nodes_[j].system && !reach[i][j] && !reach[j][i]) {
                unordered_pairs_.emplace_back(nodes_[i].system.get(), nodes_[j].system.get());
            }
        }
    }
}

void Schedule::report_conflicts(World& world) {
    for (auto [a, b] : unordered_pairs_) {
        // The access sets are declared during initialization, so both systems need it before they
        // can be compared. A system in several pairs gets the call several times.
        a->initialize(world);
        b->initialize(world);
        if (a->access().conflicts_with(b->access())) {
            vosk_core::logger("engine::app")
                .warn("Schedule {}: conflicting access, no order: {} and {}", to_string(label_), a->name(), b->name());
        }
    }
    // Emptied so that the warnings appear once after a build and not on every run.
    unordered_pairs_.clear();
}

SystemResult Schedule::run(World& world, const NameOf& name_of) {
    // Does nothing unless something was registered since the last successful build.
    VOSK_CHECK(build(name_of));
    if (!unordered_pairs_.empty()) {
        report_conflicts(world);
    }
    for (Step& step : steps_) {
        System* system = step.node->system.get();
        // A flush point makes the commands of earlier systems visible to later ones. Conditions
        // gathered for such a step are not evaluated.
        if (system == nullptr) {
            flush(world);
            continue;
        }
        bool allowed = true;
        for (System* condition : step.conditions) {
            auto r = condition->run(world);
            if (!r) {
                // An error ends the run: the remaining steps are left out, and the systems waiting
                // since the last flush are dropped without their commands being applied.
                pending_.clear();
                return std::unexpected(std::move(r).error());
            }
            // The first false condition decides, and the ones after it are not run for this step.
            if (!*r) {
                allowed = false;
                break;
            }
        }
        if (!allowed) {
            // Only this step is skipped; the systems ordered after it still get their turn.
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
    // Commands collected after the last flush point are applied here, so a successful run leaves
    // nothing pending.
    flush(world);
    return {};
}

void Schedule::flush(World& world) {
    // Commands are applied in the order the systems ran, system by system.
    for (System* s : pending_) {
        s->apply_commands(world);
    }
    pending_.clear();
}

// Lists the steps of the last build, so it is empty before the first run, after add_systems and
// after a failed build.
std::vector<std::string> Schedule::order() const {
    std::vector<std::string> out;
    for (const Step& s : steps_) {
        out.push_back(s.node->system ? s.node->system->name() : std::string("deferred_flush"));
    }
    return out;
}

} // namespace engine
