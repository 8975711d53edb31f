#pragma once

// The skill and quest windows over the generated data: the window fixture with the game data loaded
// as the client loads it, and a player carrying what the skill list, skill tree, quest list and the
// tooltips read. In the generated skills, 4 and 5 are levels 1 and 2 of one skill (5 costs two
// points); every other skill is a level 1 of its own. Main thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ecs/world.hpp"
#include "src/tests/ui/window_test_app.hpp"
#include "testing/sample_data/sample_data.hpp"
#include "vosk-game-common/src/quest_state.hpp"

namespace vosk_client::test {

struct SkillQuestPlayer {
    std::uint16_t job = 111;
    std::uint32_t skill_points = 5;
    std::vector<std::uint16_t> skills; // learned, each on its record's page, in order
    vosk_game_common::QuestState quests{};
};

// The window fixture over the generated data, loaded; `setup` runs before the first frame, and
// `edit` may change the generated files before the client reads them.
[[nodiscard]] std::unique_ptr<WindowTestApp>
generated_data_window_app(const std::function<void(engine::TestApp&)>& setup = {},
                          const std::function<void(vosk_testing_sample_data::SampleDataTree&)>& edit = {});

// The local player: four skill pages (types 0 … 3) of 30 slots, the skills learned in order.
engine::Entity spawn_skill_quest_player(engine::World& world, const SkillQuestPlayer& p);

} // namespace vosk_client::test
