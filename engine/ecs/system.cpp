/*
 * Carries one system instance through a run: its parameter state is built first if needed, the
 * function runs on a fresh change tick, and the commands it queued wait in the instance's own
 * buffer for a separate flush. The access sets filled while that state is built later tell whether
 * two systems conflict.
 */
#include "engine/ecs/system.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

namespace detail {

std::string unnamed_system_name(const void* function) {
    return fmt::format("system@{}", function);
}

vosk_core::Error missing_resource_error(const std::string& system, std::string_view resource) {
    return vosk_core::Error(fmt::format("System {} needs the resource {}, which does not exist", system, resource));
}

} // namespace detail

bool SystemAccess::conflicts_with(const SystemAccess& other) const {
    if (exclusive || other.exclusive) {
        return true;
    }
    const auto overlaps = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        return std::any_of(a.begin(), a.end(),
                           [&](std::uint32_t id) { return std::find(b.begin(), b.end(), id) != b.end(); });
    };
    // Two reads of one id do not conflict: writes {3} against reads {3} give true, reads {3}
    // against reads {3} false. Components and resources are compared separately, so an id in both
    // kinds is no overlap.
    return overlaps(component_writes, other.component_writes) || overlaps(component_writes, other.component_reads) ||
           overlaps(component_reads, other.component_writes) || overlaps(resource_writes, other.resource_writes) ||
           overlaps(resource_writes, other.resource_reads) || overlaps(resource_reads, other.resource_writes);
}

void SystemAccess::add(std::vector<std::uint32_t>& set, std::uint32_t id) {
    if (std::find(set.begin(), set.end(), id) == set.end()) {
        set.push_back(id);
    }
}

System::System(std::string name, const void* function_id) : name_(std::move(name)), function_id_(function_id) {}

System::~System() = default;

std::expected<bool, vosk_core::Error> System::run(World& world) {
    initialize(world);
    const Tick this_run = world.increment_change_tick();
    SystemContext ctx{&world, &commands_, last_run_, this_run, {}};
    auto result = run_unchecked(ctx);
    // Advanced for a failed run too, so the next run compares against this tick and does not see
    // older changes as new again.
    last_run_ = this_run;
    if (!result) {
        commands_.discard(world);
    }
    return result;
}

std::expected<bool, vosk_core::Error> run_system_once(World& world, System& system) {
    auto result = system.run(world);
    system.apply_commands(world);
    return result;
}

} // namespace engine
