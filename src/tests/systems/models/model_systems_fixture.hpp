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
#include "src/systems/models/model_plugin.hpp"
#include "src/tests/model_loader/model_test_fixture.hpp"

namespace vosk_client::testing {

// Defined in model_systems_fixture.cpp, compiled once for the model systems' test files.
struct ModelSystemsApp : ModelTestApp {
    ModelSystemsApp();

    // Hands the builder over as configured so far; call before the first frame.
    void start();

    void frame(double seconds = 1.0 / 60.0);

    void give_box(engine::Entity part, engine::Vec3 centre, engine::Vec3 half);
    void give_boxes(std::span<const engine::Entity> parts, engine::Vec3 centre, engine::Vec3 half);

    // The owner's collider entity, if it has a live one.
    [[nodiscard]] std::optional<engine::Entity> collider_of(engine::Entity owner);
    [[nodiscard]] engine::Vec3 half_extents(engine::Entity collider);
};

// Every entity of `entities` is gone from the world.
::testing::AssertionResult all_gone(engine::World& world, std::span<const engine::Entity> entities);

} // namespace vosk_client::testing
