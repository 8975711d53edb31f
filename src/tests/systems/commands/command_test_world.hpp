#pragma once

// A frame-stepped world for command-system tests: `command_system` alone in a test app, with small
// synthetic game data, a seeded attack-motion choice, one distinct motion asset per action number,
// and collectors of the three events it sends. Not thread-safe: one test drives it.

#include <array>
#include <optional>
#include <utility>

#include "engine/asset/asset_plugin.hpp"
#include "src/systems/commands/command_system.hpp"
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
    explicit CommandWorld(vosk_testing_game::SyntheticGameData tables = vosk_testing_game::sample_tables()) {
        app.add_plugin(engine::AssetPlugin{});
        engine::init_asset<ZmoAsset>(app);
        app.insert_resource(tables.build());
        app.insert_resource(RandomSource(7));
        add_collector<ConversationDialogEvent>(app);
        add_collector<ClientEntityEvent>(app);
        add_collector<PersonalStoreEvent>(app);
        app.add_systems(engine::Update, engine::system<&command_system>());
        auto* assets = app.world().resource_mut<engine::Assets<ZmoAsset>>();
        for (MotionHandle& motion : motions) {
            motion = assets->add(ZmoAsset{});
        }
    }

    // A character at `at` (game units) running at 420 (animation speed 1.0), attack range 150.
    engine::Entity character(Command command, std::optional<Command> next = std::nullopt,
                             std::optional<GivenAnimation> animation = std::nullopt,
                             engine::Vec3 at = engine::Vec3(0.0f)) {
        CharacterModel model;
        for (std::size_t i = 0; i < model.action_motions.size(); ++i) {
            model.action_motions[i] = motions[i];
        }
        vosk_game_common::AbilityValues abilities;
        abilities.walk_speed = 200.0f;
        abilities.run_speed = 400.0f;
        abilities.adjust.run_speed = 20.0f;
        abilities.attack_range = 150;
        abilities.attack_speed = 120;
        const engine::Entity e = app.world().spawn(std::move(command), NextCommand{std::move(next)}, abilities,
                                                   std::move(model), Position{at}, vosk_game_common::MoveMode::Run,
                                                   vosk_game_common::MoveSpeed{420.0f}, FacingDirection{});
        if (animation) {
            SkeletalAnimation playing = SkeletalAnimation::once(motions[animation->action]);
            playing.state.completed = animation->completed;
            playing.state.current_frame_index = 5; // tells a kept animation from a restarted one
            app.world().insert(e, std::move(playing));
        }
        return e;
    }

    // A server entity of `kind` at `at`, without a model.
    engine::Entity target(ClientEntityType kind, engine::Vec3 at, std::uint16_t server_id = 9) {
        return app.world().spawn(Position{at}, ClientEntity{ClientEntityId{server_id}, kind});
    }

    void frame() { ASSERT_TRUE(app.step(1.0 / 60.0)); }

    [[nodiscard]] const Command& command(engine::Entity e) { return *app.world().get<Command>(e); }
    [[nodiscard]] const std::optional<Command>& next(engine::Entity e) {
        return app.world().get<NextCommand>(e)->command;
    }
    [[nodiscard]] const SkeletalAnimation* animation(engine::Entity e) { return app.world().get<SkeletalAnimation>(e); }
    // The action whose motion `e` plays, if any.
    [[nodiscard]] std::optional<std::size_t> playing_action(engine::Entity e) {
        const SkeletalAnimation* a = animation(e);
        for (std::size_t i = 0; a != nullptr && i < motions.size(); ++i) {
            if (a->state.motion == motions[i]) {
                return i;
            }
        }
        return std::nullopt;
    }
    template <class E>
    [[nodiscard]] const std::vector<E>& events() {
        return app.world().resource<Collected<E>>()->events;
    }

    engine::TestApp app;
    std::array<MotionHandle, vosk_data::character_motion_action_count> motions{};
};

} // namespace vosk_client::testing
