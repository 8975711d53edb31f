// The model viewer in a headless client over the generated data: what entering the mode sets up,
// the counts followed by spawning and despawning, the generated characters and leaving the mode.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/state.hpp"
#include "engine/render/components.hpp"
#include "src/app/client_app.hpp"
#include "src/app/run_client.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/free_camera.hpp"
#include "src/components/game_common_reflect.hpp"
#include "src/resources/game_data.hpp"
#include "src/systems/debug_tools/model_viewer_spawn.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "testing/app/test_app.hpp"
#include "testing/files/memory_device.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_client {
namespace {

// A headless client started in the model viewer over the small sample data. network is declared
// after app, so it is destroyed before app.
struct ViewerApp {
    ViewerApp() {
        RunModeStart start = model_viewer_start();
        auto built = build_client_app(app, vosk_testing_sample_data::small_sample_filesystem(), nullptr, Config{},
                                      start.first_state, std::move(start.options), {.headless = true});
        // ASSERT_TRUE returns from the enclosing function and can't be used in a constructor, so a
        // failed build is only recorded here and the branch below guards the dereference.
        EXPECT_TRUE(built.has_value());
        if (built) {
            network = std::make_unique<NetworkThreadHandle>(std::move(*built));
        }
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // A failed frame ends only this helper; the test that called it goes on.
            ASSERT_TRUE(app.step(1.0 / 60.0));
        }
    }
    ModelViewerState& state() { return *app.world().resource_mut<ModelViewerState>(); }
    std::string name(engine::Entity e) {
        const auto* n = app.world().get<ClientEntityName>(e);
        return n == nullptr ? "(none)" : n->name;
    }
    engine::Vec3 position(engine::Entity e) { return app.world().get<engine::Transform>(e)->translation; }
    void request(AppState s) {
        // Sets the pending state, then runs one frame so that the change can be taken up.
        app.world().resource_mut<engine::Pending<AppState>>()->set(s);
        frames(1);
    }

    engine::TestApp app;
    std::unique_ptr<NetworkThreadHandle> network;
};

TEST(ModelViewer, entering_sets_up_the_camera_the_windows_and_one_npc_and_one_character) {
    ViewerApp v;
    v.frames(3);
    ASSERT_EQ(v.state().npcs.size(), 1u);
    ASSERT_EQ(v.state().characters.size(), 1u);
    EXPECT_EQ(v.name(v.state().characters[0]), "Bot 0");
    EXPECT_EQ(v.position(v.state().characters[0]), engine::Vec3(-2.5f, 0.0f, 0.0f));
    EXPECT_EQ(v.position(v.state().npcs[0]), engine::Vec3(2.5f, 0.0f, 0.0f));
    const auto* npc = v.app.world().get<vosk_game_common::Npc>(v.state().npcs[0]);
    ASSERT_NE(npc, nullptr);
    // The expected NPC and limit come from the database itself, so the test holds for whatever
    // NPCs the sample data defines, provided there is at least one.
    const auto defined = v.app.world().resource<GameData>()->npc_database->iter();
    ASSERT_FALSE(defined.empty());
    EXPECT_EQ(npc->id, defined[0]->id);
    EXPECT_EQ(v.state().max_num_npcs, defined.size());

    const auto* windows = v.app.world().resource<UiStateDebugWindows>();
    EXPECT_TRUE(windows->debug_ui_open && windows->debug_render_open && windows->item_list_open &&
                windows->npc_list_open);
    EXPECT_FALSE(windows->zone_list_open);
    EXPECT_EQ(v.app.world().resource<engine::AmbientLight>()->brightness, 1.0f);
    // Looks through the entities for a FreeCamera. The flag is assigned anew for each camera
    // found, so with several the last one visited would decide.
    bool free_camera = false;
    v.app.world().for_each_entity([&](engine::Entity e) {
        if (const auto* camera = v.app.world().get<FreeCamera>(e)) {
            free_camera =
                camera->rig.position == engine::Vec3(0.0f, 10.0f, 15.0f) && camera->rig.pitch_degrees == -20.0f;
        }
    });
    EXPECT_TRUE(free_camera);
}

TEST(ModelViewer, the_character_count_stays_below_its_limit) {
    ViewerApp v;
    v.frames(2);
    v.state().num_characters = 100'000;
    v.frames(2);
    // The limit is exclusive: the requested 100'000 is written back as max_num_characters - 1, and
    // just that many are spawned.
    EXPECT_EQ(v.state().num_characters, v.state().max_num_characters - 1);
    EXPECT_EQ(v.state().characters.size(), v.state().max_num_characters - 1);
}

TEST(ModelViewer, the_counts_spawn_and_despawn_in_order_with_the_same_names_and_places) {
    ViewerApp v;
    v.frames(2);
    // Keeps the request within max_num_npcs, which is the number of NPCs defined, so that the
    // exact size check below can hold on small data.
    const std::size_t npcs = std::min<std::size_t>(3, v.state().max_num_npcs);
    v.state().num_npcs = 0;
    v.state().num_characters = 10;
    v.frames(2);
    EXPECT_TRUE(v.state().npcs.empty());
    ASSERT_EQ(v.state().characters.size(), 10u);
    // A copy, because the list in the state shrinks below and the removed handles are still
    // needed.
    const std::vector<engine::Entity> first = v.state().characters;

    v.state().num_npcs = npcs;
    v.state().num_characters = 4;
    v.frames(2);
    ASSERT_EQ(v.state().npcs.size(), npcs);
    for (std::size_t k = 0; k < npcs; ++k) {
        EXPECT_EQ(v.position(v.state().npcs[k]), model_viewer_npc_position(k));
    }
    // Going from 10 to 4 takes characters from the end of the list, so indices 4 to 9 are gone.
    for (std::size_t n = 4; n < 10; ++n) {
        EXPECT_FALSE(v.app.world().contains(first[n])) << n;
    }
    v.state().num_characters = 10;
    v.frames(2);
    for (std::size_t n = 0; n < 10; ++n) {
        // Names and places depend on the index alone, so the respawned 4 to 9 match what stood
        // there before.
        EXPECT_EQ(v.name(v.state().characters[n]), "Bot " + std::to_string(n));
        EXPECT_EQ(v.position(v.state().characters[n]), model_viewer_character_position(n));
    }
    // Index 30 differs from index 0 only in x, 10 against 2.5, both at z 0; for characters index
    // 25 does the same at -10 against -2.5.
    EXPECT_EQ(model_viewer_npc_position(30), engine::Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(model_viewer_character_position(25), engine::Vec3(-10.0f, 0.0f, 0.0f));
}

TEST(ModelViewer, leaving_despawns_the_viewer_entities_and_entering_again_starts_over) {
    ViewerApp v;
    v.frames(2);
    v.state().num_characters = 5;
    v.frames(2);
    // Copied before leaving, since entering again starts the lists in the state over.
    const std::vector<engine::Entity> characters = v.state().characters;
    const std::vector<engine::Entity> npcs = v.state().npcs;
    v.request(AppState::ZoneViewer);
    v.frames(1);
    for (const engine::Entity e : characters) {
        EXPECT_FALSE(v.app.world().contains(e));
    }
    for (const engine::Entity e : npcs) {
        EXPECT_FALSE(v.app.world().contains(e));
    }
    v.request(AppState::ModelViewer);
    v.frames(2);
    // The earlier count of 5 is not carried over the state change.
    EXPECT_EQ(v.state().num_characters, 1u);
    EXPECT_EQ(v.state().characters.size(), 1u);
    EXPECT_EQ(v.state().npcs.size(), 1u);
}

TEST(ModelViewer, generated_characters_wear_listed_items_and_two_handed_weapons_leave_no_sub_weapon) {
    ViewerApp v;
    v.frames(2);
    const GameData& data = *v.app.world().resource<GameData>();
    // The state is built straight from the databases, so the item lists checked below are the very
    // ones handed to generate_equipment.
    const ModelViewerState state = build_model_viewer_state(*data.item_database, *data.npc_database);
    // A fixed seed makes the 300 draws the same on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const auto weapon = static_cast<std::size_t>(vosk_data::EquipmentIndex::Weapon);
    const auto sub_weapon = static_cast<std::size_t>(vosk_data::EquipmentIndex::SubWeapon);
    for (int i = 0; i < 300; ++i) {
        const vosk_game_common::Equipment equipment = generate_equipment(state, *data.item_database, rng);
        for (std::size_t slot = 0; slot < equipment.equipped_items.size(); ++slot) {
            // The same slot number indexes the equipment and the item lists; an empty slot is
            // allowed and skipped.
            const auto& item = equipment.equipped_items[slot];
            if (!item) {
                continue;
            }
            EXPECT_NE(std::find(state.item_list[slot].begin(), state.item_list[slot].end(), item->item),
                      state.item_list[slot].end());
            EXPECT_EQ(item->life, 1000);
            EXPECT_EQ(item->has_socket, item->gem != 0);
        }
        const auto& w = equipment.equipped_items[weapon];
        // The rule concerns the pair only. A weapon alone, a sub weapon alone or neither passes.
        if (w && equipment.equipped_items[sub_weapon]) {
            using vosk_data::ItemClass;
            const ItemClass two_handed[] = {ItemClass::Class221, ItemClass::Class222, ItemClass::Class223,
                                            ItemClass::Class231, ItemClass::Class232, ItemClass::Class233,
                                            ItemClass::Class241, ItemClass::Class251, ItemClass::Class252,
                                            ItemClass::Class253};
            const ItemClass cls = data.item_database->get_base_item(w->item)->class_;
            EXPECT_EQ(std::find(std::begin(two_handed), std::end(two_handed), cls), std::end(two_handed));
        }
    }
    const vosk_game_common::CharacterInfo info = generate_character_info(3, rng);
    // The number passed in becomes the suffix of the name, the same pattern the spawned characters
    // carry.
    EXPECT_EQ(info.name, "Bot 3");
    EXPECT_EQ(info.revive_zone_id, vosk_data::ZoneId(22));
}

} // namespace
} // namespace vosk_client
