/*
 * Runs a system that is instantiated in another unit. It must keep its qualified name and function
 * address, count two runs in the world's resource, and return an error in a world that lacks the
 * resource.
 */
#include "engine/ecs/tests/extern_system.hpp"

#include <string>

#include <gtest/gtest.h>

#include "engine/ecs/world.hpp"

namespace {

TEST(ExternSystem, the_instance_made_in_its_own_unit_runs_under_its_name) {
    engine::World world;
    world.init_resource<engine_test::RunCounter>();
    const auto system = engine::make_system<&engine_test::count_runs_system>();
    EXPECT_EQ(system->name(), "engine_test::count_runs_system");
    EXPECT_EQ(system->function_id(), reinterpret_cast<const void*>(&engine_test::count_runs_system));
    ASSERT_TRUE(engine::run_system_once(world, *system));
    ASSERT_TRUE(engine::run_system_once(world, *system));
    EXPECT_EQ(world.resource<engine_test::RunCounter>()->runs, 2);

    // `RunCounter` was not added to this world, so the run fails, and the message must name both
    // system and resource.
    engine::World empty;
    const auto result = engine::run_system_once(empty, *engine::make_system<&engine_test::count_runs_system>());
    ASSERT_FALSE(result);
    const std::string message = result.error().message();
    EXPECT_NE(message.find("engine_test::count_runs_system"), std::string::npos) << message;
    EXPECT_NE(message.find("RunCounter"), std::string::npos) << message;
}

} // namespace
