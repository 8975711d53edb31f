#pragma once

// What a system touches, as declared by its parameters. The serial executor does not need it; a
// parallel executor will run two systems together only when their accesses do not conflict.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

struct SystemAccess {
    std::vector<std::uint32_t> component_reads;
    std::vector<std::uint32_t> component_writes;
    std::vector<std::uint32_t> resource_reads;
    std::vector<std::uint32_t> resource_writes;
    bool exclusive = false;   // takes `World&`
    bool main_thread = false; // touches a main-thread-only resource

    void read_component(std::uint32_t id) { add(component_reads, id); }
    void write_component(std::uint32_t id) { add(component_writes, id); }
    void read_resource(std::uint32_t id) { add(resource_reads, id); }
    void write_resource(std::uint32_t id) { add(resource_writes, id); }

    // True when the two may not run at the same time.
    [[nodiscard]] bool conflicts_with(const SystemAccess& other) const {
        if (exclusive || other.exclusive) {
            return true;
        }
        return overlaps(component_writes, other.component_writes) ||
               overlaps(component_writes, other.component_reads) ||
               overlaps(component_reads, other.component_writes) ||
               overlaps(resource_writes, other.resource_writes) || overlaps(resource_writes, other.resource_reads) ||
               overlaps(resource_reads, other.resource_writes);
    }

private:
    static void add(std::vector<std::uint32_t>& set, std::uint32_t id) {
        if (std::find(set.begin(), set.end(), id) == set.end()) {
            set.push_back(id);
        }
    }
    static bool overlaps(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        return std::any_of(a.begin(), a.end(), [&](std::uint32_t id) { return std::find(b.begin(), b.end(), id) != b.end(); });
    }
};

} // namespace engine
