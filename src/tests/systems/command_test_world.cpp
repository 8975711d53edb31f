/*
 * Builds the test app around the command system and gives the tests short ways to spawn entities,
 * step a frame and read the results. Characters get models whose action numbers equal the indices
 * of the world's motion array, so a playing motion can be traced back to its action number by
 * comparing handles.
 */
#include "src/tests/systems/command_test_world.hpp"

namespace vosk_client::testing {

CommandWorld::CommandWorld(vosk_testing_game::SyntheticGameData tables) {
    app.add_plugin(engine::AssetPlugin{});
    engine::init_asset<ZmoAsset>(app);
    app.insert_resource(tables.build());
    // The fixed seed makes the choice among attack motions repeat from run to run.
    app.insert_resource(RandomSource(7));
    add_collector<ConversationDialogEvent>(app);
    add_collector<ClientEntityEvent>(app);
    add_collector<PersonalStoreEvent>(app);
    app.add_systems(engine::Update, engine::system<&command_system>());
    auto* assets = app.world().resource_mut<engine::Assets<ZmoAsset>>();
    // Separate assets give distinct handles; playing_action() could not tell two actions apart if
    // they shared one.
    for (MotionHandle& motion : motions) {
        motion = assets->add(ZmoAsset{});
    }
}

engine::Entity CommandWorld::character(Command command, std::optional<Command> next,
                                       std::optional<GivenAnimation> animation, engine::Vec3 at) {
    CharacterModel model;
    for (std::size_t i = 0; i < model.action_motions.size(); ++i) {
        model.action_motions[i] = motions[i];
    }
    vosk_game_common::AbilityValues abilities;
    abilities.walk_speed = 200.0f;
    abilities.run_speed = 400.0f;
    // Run speed 400 plus this 20 gives the 420 the character is spawned with.
    abilities.adjust.run_speed = 20.0f;
    abilities.attack_range = 150;
    abilities.attack_speed = 120;
    const engine::Entity e =
        app.world().spawn(std::move(command), NextCommand{std::move(next)}, abilities, std::move(model), Position{at},
                          vosk_game_common::MoveMode::Run, vosk_game_common::MoveSpeed{420.0f}, FacingDirection{});
    if (animation) {
        // The given motion is play-once even for an idle or a run, so a test that needs a loop
        // inserts its own SkeletalAnimation.
        SkeletalAnimation playing = SkeletalAnimation::once(motions[animation->action]);
        playing.state.completed = animation->completed;
        playing.state.current_frame_index = 5; // tells a kept animation from a restarted one
        app.world().insert(e, std::move(playing));
    }
    return e;
}

engine::Entity CommandWorld::target(ClientEntityType kind, engine::Vec3 at, std::uint16_t server_id) {
    return app.world().spawn(Position{at}, ClientEntity{ClientEntityId{server_id}, kind});
}

void CommandWorld::frame() {
    // The ASSERT returns from this helper only; the calling test goes on after a failed step.
    ASSERT_TRUE(app.step(1.0 / 60.0));
}

const Command& CommandWorld::command(engine::Entity e) {
    return *app.world().get<Command>(e);
}

const std::optional<Command>& CommandWorld::next(engine::Entity e) {
    return app.world().get<NextCommand>(e)->command;
}

const SkeletalAnimation* CommandWorld::animation(engine::Entity e) {
    return app.world().get<SkeletalAnimation>(e);
}

std::optional<std::size_t> CommandWorld::playing_action(engine::Entity e) {
    const SkeletalAnimation* a = animation(e);
    // With no animation the loop body never runs, and a motion from outside the array also yields
    // nullopt.
    for (std::size_t i = 0; a != nullptr && i < motions.size(); ++i) {
        if (a->state.motion == motions[i]) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace vosk_client::testing
