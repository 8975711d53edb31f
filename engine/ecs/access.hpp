#pragma once

// What a system touches, as declared by its parameters. The serial executor does not need it; a
// parallel executor will run two systems together only when their accesses do not conflict.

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
    [[nodiscard]] bool conflicts_with(const SystemAccess& other) const;

private:
    // Out of line (system.cpp), like the other non-template ECS code: every unit that declares a
    // system would otherwise compile its own copy.
    static void add(std::vector<std::uint32_t>& set, std::uint32_t id);
};

} // namespace engine
