#pragma once

// A frame-stepped world for command-system tests: `command_system` alone in a test app, with small
// synthetic game data, a seeded attack-motion choice, one distinct motion asset per action number,
// and collectors of the three events it sends. Not thread-safe: one test drives it. Compiled once,
// in command_test_world.cpp.

#include <array>
#include <optional>
#include <utility>

#include "engine/asset/asset_plugin.hpp"
#include "src/systems/command_system.hpp"
#include "src/tests/systems/systems_test_support.hpp"
#include "testing/app/test_app.hpp"
#include "testing/game/synthetic_game_data.hpp"

namespace vosk_client::testing {

// An animation to start an entity with: which action's motion, and whether it has completed.
struct GivenAnimation {
    std::size_t action = 0;
    bool completed = false;
};

class CommandWorld {
public:
    explicit CommandWorld(vosk_testing_game::SyntheticGameData tables = vosk_testing_game::sample_tables());

    // A character at `at` (game units) running at 420 (animation speed 1.0), attack range 150.
    engine::Entity character(Command command, std::optional<Command> next = std::nullopt,
                             std::optional<GivenAnimation> animation = std::nullopt,
                             engine::Vec3 at = engine::Vec3(0.0f));

    // A server entity of `kind` at `at`, without a model.
    engine::Entity target(ClientEntityType kind, engine::Vec3 at, std::uint16_t server_id = 9);

    void frame();

    [[nodiscard]] const Command& command(engine::Entity e);
    [[nodiscard]] const std::optional<Command>& next(engine::Entity e);
    [[nodiscard]] const SkeletalAnimation* animation(engine::Entity e);
    // The action whose motion `e` plays, if any.
    [[nodiscard]] std::optional<std::size_t> playing_action(engine::Entity e);
    template <class E>
    [[nodiscard]] const std::vector<E>& events() {
        return app.world().resource<Collected<E>>()->events;
    }

    engine::TestApp app;
    std::array<MotionHandle, vosk_data::character_motion_action_count> motions{};
};

} // namespace vosk_client::testing
