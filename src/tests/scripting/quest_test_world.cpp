/*
 * Turns triggers written in test code into a quest database and walks them by name. The quest
 * functions take system parameters, so each walk goes through a system that is run once, with a
 * temporary resource carrying the request in and the outcome back. Quest data must be set before a
 * walk. The file also provides a game connection whose outgoing messages a test can read at the
 * far end.
 */
#include "src/tests/scripting/quest_test_world.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>

#include "engine/ecs/system.hpp"
#include "vosk-data/src/item_database.hpp"

namespace vosk_client::quest_test {

namespace {

// Request and answer in one resource. The outcome starts as NotFound, which is also what the
// caller gets if the system could not run.
struct QuestWalk {
    vosk_data::QuestTriggerHash hash;
    bool apply_rewards = false;
    QuestTriggerOutcome outcome = QuestTriggerOutcome::NotFound;
};

void quest_walk_system(ScriptFunctionResources resources, ScriptFunctionContext context,
                       engine::Write<QuestWalk> walk) {
    walk->outcome = walk->apply_rewards ? quest_apply_rewards(resources, context, walk->hash)
                                        : quest_check_conditions(resources, context, walk->hash);
}

// Names are hashed here because the walk looks triggers up by hash.
QuestTriggerOutcome run_walk(script_test::ScriptWorld& script, std::string_view name, bool apply_rewards) {
    script.world.insert_resource(QuestWalk{vosk_data::QuestTriggerHash::from(name), apply_rewards});
    auto system = engine::make_system<&quest_walk_system>();
    auto ran = engine::run_system_once(script.world, *system);
    // Records a test failure but carries on, so the resource is still removed below.
    if (!ran) {
        ADD_FAILURE() << ran.error().full_text();
    }
    // Taking the resource out leaves the world as it was before the walk.
    return script.world.remove_resource<QuestWalk>()->outcome;
}

std::shared_ptr<const vosk_data::ItemDatabase> item_database() {
    vosk_data::ItemDatabase::Lists lists;
    vosk_data::QuestItemData leaf;
    leaf.item_data.id = {vosk_data::ItemType::Quest, ghost_leaf};
    leaf.item_data.name = "Ghost Leaf";
    // The lists form a tuple ordered by item type, so the enum's value picks the element.
    auto& quest_items = std::get<static_cast<std::size_t>(vosk_data::ItemType::Quest)>(lists);
    // Items are found by their number as index: 5 needs a list of 6, whose first five entries stay
    // empty.
    quest_items.resize(ghost_leaf + 1);
    quest_items[ghost_leaf] = leaf;
    return std::make_shared<vosk_data::ItemDatabase>(std::move(lists), std::vector<vosk_data::ItemGradeData>{},
                                                     nullptr);
}

} // namespace

QsdTrigger trigger(std::string name, std::vector<QsdCondition> conditions, std::vector<QsdReward> rewards,
                   std::optional<std::string> next_trigger_name) {
    return QsdTrigger{std::move(name), std::move(conditions), std::move(rewards), std::move(next_trigger_name)};
}

void set_quest_data(script_test::ScriptWorld& script, std::vector<QsdTrigger> triggers) {
    auto database = std::make_shared<vosk_data::QuestDatabase>();
    // Quest ids are indexes too, so the highest, 77, needs 78 entries. Ids in between that get no
    // quest, such as 60, are within range but absent.
    database->quests.resize(old_map + 1);
    database->quests[lost_ring] = vosk_data::QuestData{lost_ring, std::nullopt, "Lost Ring", "", "", ""};
    database->quests[herbs] = vosk_data::QuestData{herbs, vosk_data::WorldTicks(herbs_time_limit), "Herbs", "", "", ""};
    database->quests[vigil] = vosk_data::QuestData{vigil, vosk_data::WorldTicks(vigil_time_limit), "Vigil", "", "", ""};
    database->quests[old_map] = vosk_data::QuestData{old_map, std::nullopt, "Old Map", "", "", ""};
    for (QsdTrigger& t : triggers) {
        // Lookup goes from hash to name to trigger, so both tables need an entry. This one comes
        // first, because the next line moves the trigger and its name away.
        database->triggers_by_hash[vosk_data::QuestTriggerHash::from(t.name)] = t.name;
        database->triggers_by_name.insert_or_assign(std::move(t));
    }
    // The data decoder set by the ScriptWorld constructor stays in place; just the two databases
    // are swapped.
    GameData* game_data = script.world.resource_mut<GameData>();
    game_data->quest_database = std::move(database);
    game_data->item_database = item_database();
}

QuestTriggerOutcome check(script_test::ScriptWorld& script, std::string_view trigger_name) {
    return run_walk(script, trigger_name, false);
}

QuestTriggerOutcome apply(script_test::ScriptWorld& script, std::string_view trigger_name) {
    return run_walk(script, trigger_name, true);
}

engine::Receiver<vosk_game_common::ClientMessage> connect_game(script_test::ScriptWorld& script) {
    auto [client_tx, client_rx] = engine::channel<vosk_game_common::ClientMessage>();
    auto [server_tx, server_rx] = engine::channel<vosk_game_common::ServerMessage>();
    script.world.insert_resource(
        GameConnection(std::move(client_tx), std::move(server_rx), connection_request(1, "secret")));
    (void)client_rx.try_recv();
    // A structured binding is not moved implicitly on return, hence the explicit move.
    return std::move(client_rx);
}

std::vector<vosk_game_common::ClientMessage> sent(engine::Receiver<vosk_game_common::ClientMessage>& far_end) {
    std::vector<vosk_game_common::ClientMessage> messages;
    // Takes messages until none is waiting, so a second call returns just those sent since.
    for (auto message = far_end.try_recv(); message; message = far_end.try_recv()) {
        messages.push_back(std::move(*message));
    }
    return messages;
}

} // namespace vosk_client::quest_test
