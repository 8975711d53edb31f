#include "engine/ecs/system.hpp"

namespace engine {

std::expected<bool, vosk_core::Error> System::run(World& world) {
    initialize(world);
    const Tick this_run = world.increment_change_tick();
    SystemContext ctx{&world, &commands_, last_run_, this_run, {}};
    auto result = run_unchecked(ctx);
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
