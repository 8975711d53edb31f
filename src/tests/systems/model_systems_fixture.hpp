#pragma once

// The model systems over the model builder's test fixture: the builder (filled in code) as a
// resource, the game data's NPC table, every model and collider system registered as the client
// registers them, and helpers that give mesh parts the bounding boxes the renderer would compute
// once their meshes load.

#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/components.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/collider.hpp"
#include "src/resources/game_data.hpp"
#include "src/systems/model_plugin.hpp"
#include "src/tests/model_test_fixture.hpp"

namespace vosk_client::testing {

struct ModelSystemsApp : ModelTestApp {
    ModelSystemsApp() { add_plugin(ModelPlugin{}); }

    // Hands the builder over as configured so far; call before the first frame.
    void start() {
        GameData data;
        data.npc_database = loader.npc_database;
        data.item_database = loader.item_database;
        insert_resource(std::move(data));
        insert_resource(ModelLoader(loader));
    }

    void frame(double seconds = 1.0 / 60.0) { ASSERT_TRUE(step(seconds)); }

    void give_box(engine::Entity part, engine::Vec3 centre, engine::Vec3 half) {
        world().insert(part, engine::Aabb{centre, half});
    }
    void give_boxes(std::span<const engine::Entity> parts, engine::Vec3 centre, engine::Vec3 half) {
        for (const engine::Entity part : parts) {
            give_box(part, centre, half);
        }
    }

    // The owner's collider entity, if it has a live one.
    [[nodiscard]] std::optional<engine::Entity> collider_of(engine::Entity owner) {
        const auto* link = world().get<ColliderEntity>(owner);
        if (link == nullptr || !world().contains(link->entity)) {
            return std::nullopt;
        }
        return link->entity;
    }
    [[nodiscard]] engine::Vec3 half_extents(engine::Entity collider) {
        return std::get<engine::Cuboid>(world().get<engine::Collider>(collider)->shape).half_extents;
    }
};

// Every entity of `entities` is gone from the world.
inline ::testing::AssertionResult all_gone(engine::World& world, std::span<const engine::Entity> entities) {
    for (const engine::Entity e : entities) {
        if (world.contains(e)) {
            return ::testing::AssertionFailure() << "entity " << e.index() << " is still there";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace vosk_client::testing
