/*
 * Builds the world for tests of the skill and quest windows in two steps: a window app whose game
 * data comes from a generated tree of files, and a player spawned into that app's world. The app
 * comes first, because the player's skills are looked up in the `GameData` resource that the
 * startup loader fills. A skill id with no record fails the test without stopping it, and the
 * player is still spawned without that skill.
 */
#include "src/tests/ui/skill_quest_test_world.hpp"

#include <gtest/gtest.h>

#include "src/components/client_entity.hpp"
#include "src/components/cooldowns.hpp"
#include "src/components/position.hpp"
#include "src/resources/game_data.hpp"
#include "src/startup/load_game_data_zarn.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/inventory.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/union_membership.hpp"

namespace vosk_client::test {

namespace gc = vosk_game_common;

std::unique_ptr<WindowTestApp>
generated_data_window_app(const std::function<void(engine::TestApp&)>& setup,
                          const std::function<void(vosk_testing_sample_data::SampleDataTree&)>& edit) {
    auto app = std::make_unique<WindowTestApp>([&](engine::TestApp& a) {
        a.add_systems(engine::Startup, engine::system<&load_game_data_zarn>());
        if (setup) {
            setup(a);
        }
    });
    // The startup loader reads the files during `load()`, so the tree has to be built, edited and
    // put on the device before that call.
    vosk_testing_sample_data::SampleDataTree tree =
        vosk_testing_sample_data::build_sample_data(vosk_testing_sample_data::SampleSize::Small);
    if (edit) {
        edit(tree);
    }
    vosk_testing_sample_data::add_to_device(tree, *app->device);
    app->load();
    return app;
}

engine::Entity spawn_skill_quest_player(engine::World& world, const SkillQuestPlayer& p) {
    gc::CharacterInfo info;
    info.name = "Tester";
    info.job = p.job;
    gc::SkillList skills;
    for (std::size_t page = 0; page < 4; ++page) {
        skills.pages.emplace_back(page, 30);
    }
    const GameData* data = world.resource<GameData>();
    for (const std::uint16_t id : p.skills) {
        const vosk_data::SkillData* record =
            data != nullptr && data->skill_database ? data->skill_database->get_skill(vosk_data::SkillId(id)) : nullptr;
        EXPECT_NE(record, nullptr) << "skill " << id;
        if (record != nullptr) {
            EXPECT_TRUE(skills.add_skill(*record));
        }
    }
    const engine::Entity player = world.spawn(PlayerCharacter{}, gc::AbilityValues{}, info, gc::BasicStats{},
                                              gc::Equipment{}, gc::ExperiencePoints{}, gc::HealthPoints{},
                                              gc::Inventory{}, gc::Level{12}, gc::ManaPoints{}, gc::MoveSpeed{});
    // `skills` is moved away here, so it has to be filled before this call; `p.quests` is copied,
    // and one `SkillQuestPlayer` can serve several spawns.
    world.insert(player, std::move(skills), gc::SkillPoints{p.skill_points}, gc::Stamina{}, gc::StatPoints{},
                 gc::Team{}, gc::UnionMembership{}, p.quests, Cooldowns{},
                 Position{engine::Vec3(520000.0f, 520000.0f, 0.0f)});
    return player;
}

} // namespace vosk_client::test
