// The standard group without a window: it builds, runs, keeps the settings inserted before it and
// extracts the scene, as the game's assembly uses it.
#include <gtest/gtest.h>

#include "engine/app/diagnostics.hpp"
#include "engine/app/task_pool_plugin.hpp"
#include "engine/app/time.hpp"
#include "engine/gui/gui_plugin.hpp"
#include "engine/physics/components.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/render/camera_3d.hpp"
#include "engine/render/debug_lines.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/standard/standard_material_plugin.hpp"
#include "engine/standard/standard_plugins.hpp"
#include "engine/window/window_plugin.hpp"
#include "testing/app/test_app.hpp"

namespace engine {
namespace {

// The test app brings its own clock and pools.
PluginGroup headless_group() {
    return StandardPlugins{}.disable<TaskPoolPlugin>().disable<TimePlugin>().set(WindowPlugin{{.headless = true}});
}

void spawn_camera_system(Commands commands) {
    // std::apply unpacks the bundle's tuple into a single spawn call. BloomSettings is added so
    // that the hdr check below shows bloom alone does not make the view HDR.
    std::apply([&](auto... c) { commands.spawn(c...).insert(BloomSettings{}); }, Camera3dBundle{}.components());
}

void exit_on_third_frame_system(Persistent<int> frames, EventOut<ExitEvent> exit) {
    // The counter persists between runs of the system, and == rather than >= sends the event once,
    // on the third run.
    if (++*frames == 3) {
        exit.send(ExitEvent{3});
    }
}

TEST(StandardPlugins, runs_headless_keeping_settings_inserted_before_it_and_ends_with_the_exit_code) {
    TestApp app;
    const ClearColor clear = ClearColor::from_srgb(0.7f, 0.9f, 1.0f, 1.0f);
    app.insert_resource(Msaa{1});
    app.insert_resource(clear);
    DebugLines lines;
    lines.depth_bias = -0.1f;
    app.insert_resource(std::move(lines));
    app.add_plugins(headless_group());
    app.add_plugin(EntityCountDiagnosticsPlugin{}).add_plugin(FrameTimeDiagnosticsPlugin{});
    // Physics is not a member of the group, so its config goes in here, ahead of PhysicsPlugin,
    // whose defaults must not replace it.
    app.insert_resource(PhysicsConfig{.simulation_active = false, .query_active = true});
    app.add_plugin(GuiPlugin{}).add_plugin(PhysicsPlugin{});
    app.add_systems(PostStartup, system<&spawn_camera_system>());
    app.add_systems(Update, system<&exit_on_third_frame_system>());

    // The code 3 differs from the 1 that a failed app returns, so a build failure cannot pass for
    // the requested exit.
    ASSERT_EQ(app.run(), 3) << (app.failure() ? app.failure()->full_text() : "");

    World& w = app.world();
    EXPECT_EQ(w.resource<RenderDevice>(), nullptr) << "headless: nothing is drawn";
    // The window entity exists even though headless mode opens no native window.
    EXPECT_TRUE(primary_window(w).has_value());
    EXPECT_EQ(w.resource<Msaa>()->samples, 1u);
    EXPECT_FLOAT_EQ(w.resource<DebugLines>()->depth_bias, -0.1f);
    EXPECT_FALSE(w.resource<PhysicsConfig>()->simulation_active);
    EXPECT_TRUE(w.resource<PhysicsConfig>()->query_active);
    // Extraction fills the render world without a device, so the settings can be followed from the
    // inserted resources to what a renderer would read.
    const RenderWorld& rw = *w.resource<RenderWorld>();
    EXPECT_EQ(rw.clear_color, clear.color);
    // Pins the conversion itself, which the comparison above would not catch if both sides were
    // wrong: ((0.7 + 0.055) / 1.055)^2.4 is about 0.448.
    EXPECT_NEAR(rw.clear_color.r, 0.4479f, 1e-3f); // sRGB 0.7 in linear form
    EXPECT_EQ(rw.msaa_samples, 1u);
    EXPECT_FLOAT_EQ(rw.line_depth_bias, -0.1f);
    ASSERT_EQ(rw.views.size(), 1u);
    EXPECT_FALSE(rw.views[0].hdr);
    const DiagnosticsStore* diagnostics = w.resource<DiagnosticsStore>();
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_NE(diagnostics->get("entity_count"), nullptr);
    EXPECT_NE(diagnostics->get("frame_time"), nullptr);
}

TEST(StandardPlugins, members_are_replaced_in_place_and_a_depth_prepass_is_refused) {
    PluginGroup group = StandardPlugins{}.set(WindowPlugin{{.headless = true}});
    // Read before the next line moves the group away.
    const std::size_t count = group.entries().size();
    PluginGroup replaced = std::move(group).set(StandardMaterialPlugin{{.prepass_enabled = true}});
    ASSERT_EQ(replaced.entries().size(), count);
    // The group has 11 members, so this is index 9, just before WindowRenderPlugin. A replacement
    // appended at the end would be at index 10 instead.
    EXPECT_EQ(replaced.entries()[count - 2].type, type_hash<StandardMaterialPlugin>());

    TestApp app;
    app.add_plugins(std::move(replaced).disable<TaskPoolPlugin>().disable<TimePlugin>());
    // The failure is already there before run(), because adding the group builds its members.
    ASSERT_TRUE(app.failure().has_value());
    EXPECT_NE(app.failure()->full_text().find("depth prepass"), std::string::npos);
    // Running an app that has failed returns 1.
    EXPECT_EQ(app.run(), 1);
}

} // namespace
} // namespace engine
