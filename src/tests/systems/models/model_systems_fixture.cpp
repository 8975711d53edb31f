/*
 * Runs the model systems on data that a test fills in by hand. Construction registers the plugin,
 * and start() turns the configured loader into the resources the systems read, so configuring
 * comes first, then start(), then frames. Tests then set mesh boxes and read back the resulting
 * colliders.
 */
#include "src/tests/systems/models/model_systems_fixture.hpp"

namespace vosk_client::testing {

ModelSystemsApp::ModelSystemsApp() {
    add_plugin(ModelPlugin{});
}

void ModelSystemsApp::start() {
    GameData data;
    data.npc_database = loader.npc_database;
    data.item_database = loader.item_database;
    insert_resource(std::move(data));
    insert_resource(ModelLoader(loader));
}

void ModelSystemsApp::frame(double seconds) {
    ASSERT_TRUE(step(seconds));
}

void ModelSystemsApp::give_box(engine::Entity part, engine::Vec3 centre, engine::Vec3 half) {
    world().insert(part, engine::Aabb{centre, half});
}

void ModelSystemsApp::give_boxes(std::span<const engine::Entity> parts, engine::Vec3 centre, engine::Vec3 half) {
    for (const engine::Entity part : parts) {
        give_box(part, centre, half);
    }
}

std::optional<engine::Entity> ModelSystemsApp::collider_of(engine::Entity owner) {
    const auto* link = world().get<ColliderEntity>(owner);
    // The link alone is not enough: its target must still exist in the world.
    if (link == nullptr || !world().contains(link->entity)) {
        return std::nullopt;
    }
    return link->entity;
}

// Expects a live collider with a box shape, such as a handle just returned by collider_of().
engine::Vec3 ModelSystemsApp::half_extents(engine::Entity collider) {
    return std::get<engine::Cuboid>(world().get<engine::Collider>(collider)->shape).half_extents;
}

::testing::AssertionResult all_gone(engine::World& world, std::span<const engine::Entity> entities) {
    for (const engine::Entity e : entities) {
        if (world.contains(e)) {
            return ::testing::AssertionFailure() << "entity " << e.index() << " is still there";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace vosk_client::testing
