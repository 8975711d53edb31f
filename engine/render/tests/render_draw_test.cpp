/*
 * Draws small scenes through the whole renderer and judges them by single pixels of the finished
 * frame. A test makes an app, sets resources, spawns a camera, lights and meshes, calls step, and
 * only then reads the pixels; a second step shows what a change to the world does. The target is
 * 64 pixels wide and a camera 5 m away sees 10 m across, so a metre at that distance is 6.4 pixels
 * and x = 0 falls at pixel 32. Expected colours are worked out in linear light and pass through
 * srgb_byte before they meet the bytes read back. The last bloom test is plain arithmetic and
 * needs no app.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/custom_draw.hpp"
#include "engine/render/debug_lines.hpp"
#include "engine/render/tests/render_fixture.hpp"

namespace engine {
namespace {

using testing::add_asset;
using testing::frame_pixels;
using testing::pixel_at;
using testing::quad_mesh;
using testing::Rgba;
using testing::spawn_camera;
using testing::spawn_mesh;

// Encodes a linear value with the sRGB curve and rounds it to a byte: 0.5 becomes 0.7354 and then
// 188. The clamp comes after the curve, so values above 1 give 255 and negative ones 0, as in an
// 8-bit target.
int srgb_byte(float linear) {
    const float c = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

// The direction is the way the light travels, and its length does not matter as long as it is not
// zero. The returned entity lets a test change the light between frames.
Entity spawn_light(World& world, Vec3 direction, float illuminance, bool shadows) {
    // The light shines along its local −Z. A look rotation breaks down when up is parallel to the
    // direction, so steep lights take Z as up. The test reads y before normalising: (1, −1, 0)
    // also takes Z, which is still at right angles to it.
    const Quat rotation =
        glm::quatLookAtRH(glm::normalize(direction), std::abs(direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
    DirectionalLight light;
    light.illuminance = illuminance;
    light.shadows_enabled = shadows;
    light.shadow_depth_bias = 0.05f;
    light.shadow_normal_bias = 0.6f;
    // The cascade is attached whatever the shadows flag says, so shadows_enabled can be flipped on
    // the entity without adding or removing components.
    return world.spawn(light, ShadowCascade{Vec3(0.0f), 10.0f, 40.0f}, Transform::from_rotation(rotation),
                       GlobalTransform{});
}

// The quad faces +Z, and 50000 of illuminance adds 0.5 linear when the light meets it head on.
TEST(RenderLighting, ALitQuadTakesAmbientPlusLambertLight) {
    struct Case {
        Vec3 light_direction;
        float expected_linear; // 0.1 ambient + 0.5 × cos(angle)
    };
    // Head on gives 0.1 + 0.5 × 1 = 0.6, and a light tilted by 60° gives 0.1 + 0.5 × 0.5 = 0.35.
    // The last light comes from behind, where the cosine is −1 and must count as 0, leaving the
    // ambient 0.1.
    for (const Case c :
         {Case{{0, 0, -1}, 0.6f}, Case{{0, -std::sqrt(3.0f) / 2.0f, -0.5f}, 0.35f}, Case{{0, 0, 1}, 0.1f}}) {
        // A fresh app for each case keeps the lights and quads of earlier cases from adding to
        // this one.
        RENDER_APP_OR_RETURN(app);
        World& w = app.world();
        w.resource_mut<AmbientLight>()->brightness = 0.1f;
        spawn_camera(w, Vec3(0, 0, 5));
        spawn_light(w, c.light_direction, 50000.0f, false);
        spawn_mesh(w, add_asset(app, quad_mesh(4.0f)), add_asset(app, StandardMaterial{}), Transform{});
        ASSERT_TRUE(app.step(0.016).has_value());
        const auto p = frame_pixels(app);
        // The 4 m quad covers about pixels 19 to 45 both ways, so the centre lies well inside it
        // and pixel (1, 1) well outside.
        const Rgba centre = pixel_at(p, 32, 32);
        const int want = srgb_byte(c.expected_linear);
        EXPECT_NEAR(centre.r, want, 3) << c.expected_linear;
        EXPECT_NEAR(centre.g, want, 3);
        EXPECT_NEAR(centre.b, want, 3);
        const Rgba corner = pixel_at(p, 1, 1); // outside the quad: the clear colour
        EXPECT_EQ(corner.r + corner.g + corner.b, 0);
    }
}

// One frame holds all three alpha modes, so it checks both the colours and the queue each draw
// went to.
TEST(RenderPhases, MaskedTexelsAreCutAndBlendedQuadsComposeBackToFront) {
    RENDER_APP_OR_RETURN(app);
    World& w = app.world();
    spawn_camera(w, Vec3(0, 0, 5));
    const Handle<Mesh> quad = add_asset(app, quad_mesh(4.0f));
    // Opaque red background.
    spawn_mesh(w, add_asset(app, quad_mesh(20.0f)),
               add_asset(app, StandardMaterial{Vec4(1, 0, 0, 1), {}, AlphaMode::Opaque, 0.5f, true}),
               Transform::from_xyz(0, 0, -1));
    // A masked green quad whose left texel column is transparent, on the left half of the view.
    Image texture;
    texture.width = 2;
    texture.height = 1;
    texture.format = ImageFormat::Rgba8Srgb;
    // Nearest filtering keeps the alpha at exactly 0 or 1 on either side of the quad's middle;
    // linear filtering would ramp it and move the cut at 0.5.
    texture.sampler.mag_filter = FilterMode::Nearest;
    texture.sampler.min_filter = FilterMode::Nearest;
    // Both texels are green and differ only in alpha, so a transparent texel that was not
    // discarded would show as green instead of the red behind it.
    texture.mips.push_back({0, 255, 0, 0, 0, 255, 0, 255});
    StandardMaterial masked{Vec4(1), add_asset(app, std::move(texture)), AlphaMode::Mask, 0.5f, true};
    spawn_mesh(w, quad, add_asset(app, masked), Transform{Vec3(-2.5f, 0, 0), Quat(1, 0, 0, 0), Vec3(1.0f)});
    // Two half-transparent quads on the right half, the nearer one spawned first: blue far, green near.
    spawn_mesh(w, quad, add_asset(app, StandardMaterial{Vec4(0, 1, 0, 0.5f), {}, AlphaMode::Blend, 0.5f, true}),
               Transform::from_xyz(2.5f, 0, 1));
    spawn_mesh(w, quad, add_asset(app, StandardMaterial{Vec4(0, 0, 1, 0.5f), {}, AlphaMode::Blend, 0.5f, true}),
               Transform::from_xyz(2.5f, 0, 0.5f));
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto p = frame_pixels(app);
    // Masked quad: x from −4.5 to −0.5 at depth 0 (5 m away, 5 m half view): pixels 3..28.
    const Rgba cut = pixel_at(p, 8, 32);
    EXPECT_GT(cut.r, 200) << "the transparent texels are discarded, the red background shows";
    EXPECT_LT(cut.g, 30);
    // Pixel 24 is x ≈ −1.2, in the opaque right half of the quad, while pixel 8 above is x ≈ −3.7,
    // in the transparent left half.
    const Rgba kept = pixel_at(p, 24, 32);
    EXPECT_LT(kept.r, 30);
    EXPECT_GT(kept.g, 200);
    // Back to front over red: blue then green gives (0.25, 0.5, 0.25) linear; the other order would
    // leave more blue than green.
    const Rgba blended = pixel_at(p, 46, 32);
    // Red (1, 0, 0) under half blue is (0.5, 0, 0.5), and under half green then (0.25, 0.5, 0.25).
    // Drawn in spawn order it would end as (0.25, 0.25, 0.5).
    EXPECT_NEAR(blended.r, srgb_byte(0.25f), 4);
    EXPECT_NEAR(blended.g, srgb_byte(0.5f), 4);
    EXPECT_NEAR(blended.b, srgb_byte(0.25f), 4);
    // The pixels could come out right with a draw in the wrong queue, so the queues of the only
    // view are counted too.
    const auto& phases = w.resource<RenderDevice>()->renderer->phases().views.at(0);
    EXPECT_EQ(phases.opaque.size(), 1u);
    EXPECT_EQ(phases.mask.size(), 1u);
    EXPECT_EQ(phases.transparent.size(), 2u);
}

// The entity's own transform is put at x = −3, away from both joints, so that using it by mistake
// shows up in the pixels.
TEST(RenderSkinning, JointsPoseTheMeshAndReplaceItsTransform) {
    RENDER_APP_OR_RETURN(app);
    World& w = app.world();
    spawn_camera(w, Vec3(0, 0, 5));
    Mesh mesh = quad_mesh(1.0f);
    // The two left vertices follow joint 0, the two right ones joint 1.
    mesh.insert_attribute(mesh_attribute::JointIndex, std::vector<std::array<std::uint16_t, 4>>{
                                                          {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}});
    // The whole weight sits on the first of the four joint slots, so a vertex follows a single
    // joint and the zeros in the other slots have no effect.
    mesh.insert_attribute(mesh_attribute::JointWeight, std::vector<Vec4>(4, Vec4(1, 0, 0, 0)));
    const Entity joint0 = w.spawn(Transform::from_xyz(1.0f, 0, 0), GlobalTransform{});
    const Entity joint1 = w.spawn(Transform::from_xyz(2.5f, 0, 0), GlobalTransform{});
    // With identity inverse bind poses the joint's transform acts directly on the mesh's vertices:
    // a left vertex at −0.5 under the joint at 1.0 lands at 0.5.
    const auto poses = add_asset(app, SkinnedMeshInverseBindposes{{Mat4(1.0f), Mat4(1.0f)}});
    const Entity e = spawn_mesh(w, add_asset(app, std::move(mesh)),
                                add_asset(app, StandardMaterial{Vec4(1), {}, AlphaMode::Opaque, 0.5f, true}),
                                Transform::from_xyz(-3.0f, 0, 0));
    // The joints place the vertices away from the entity's transform, so culling by that transform
    // would test the wrong place.
    w.insert(e, SkinnedMesh{poses, {joint0, joint1}}, SkipFrustumCulling{});
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto p = frame_pixels(app);
    // Left edge at 1.0 − 0.5 = 0.5 m, right edge at 2.5 + 0.5 = 3 m: pixels 35..51.
    EXPECT_GT(pixel_at(p, 40, 32).r, 200);
    EXPECT_GT(pixel_at(p, 49, 32).r, 200);
    // Pixel 30 is x ≈ −0.2. The unposed quad would cover it, and so would the posed one if the
    // mesh's −3 were added, which would span −2.5 to 0.
    EXPECT_EQ(pixel_at(p, 30, 32).r, 0) << "the unskinned place and the mesh transform stay empty";
    // Pixel 12 is x ≈ −3, where the mesh transform alone would put the quad; pixel 55 below is x ≈
    // 3.7, past the right edge.
    EXPECT_EQ(pixel_at(p, 12, 32).r, 0);
    EXPECT_EQ(pixel_at(p, 55, 32).r, 0);
    // Moving a joint moves its vertices on the next frame.
    w.get_mut<Transform>(joint1)->translation.x = 1.5f;
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto q = frame_pixels(app);
    // The right edge is now at 1.5 + 0.5 = 2 m, about pixel 45, so pixel 40 stays covered and 49
    // is empty. The index picks the red byte: row × width + column, times four channels.
    EXPECT_GT(q.at((32 * 64 + 40) * 4), 200);
    EXPECT_EQ(q.at((32 * 64 + 49) * 4), 0);
}

// The light travels one metre sideways for each metre down, so the shadow is shifted clear of the
// blocker and can be seen from above.
TEST(RenderShadows, ABlockerShadowsThePlaneWhereTheLightFallsAndNowhereElse) {
    RENDER_APP_OR_RETURN(app);
    World& w = app.world();
    w.resource_mut<AmbientLight>()->brightness = 0.1f;
    // Looking straight down from 8 m: world x maps to pixel 32 + x × 4, world z to pixel 32 + z × 4.
    spawn_camera(w, Vec3(0, 8, 0), glm::angleAxis(-1.5707964f, Vec3(1, 0, 0)));
    const Entity light = spawn_light(w, Vec3(1, -1, 0), 50000.0f, true);
    // The quad faces +Z, and −90° about X turns that to +Y. The same turn points the camera's −Z
    // straight down.
    const Quat face_up = glm::angleAxis(-1.5707964f, Vec3(1, 0, 0));
    spawn_mesh(w, add_asset(app, quad_mesh(16.0f)), add_asset(app, StandardMaterial{}),
               Transform{Vec3(0), face_up, Vec3(1.0f)});
    // A red unlit blocker 1 m above the plane over x in [−1, 1]; its shadow falls on x in [0, 2].
    StandardMaterial blocker{Vec4(1, 0, 0, 1), {}, AlphaMode::Opaque, 0.5f, true, true};
    spawn_mesh(w, add_asset(app, quad_mesh(2.0f)), add_asset(app, blocker),
               Transform{Vec3(0, 1, 0), face_up, Vec3(1.0f)});
    ASSERT_TRUE(app.step(0.016).has_value());
    auto p = frame_pixels(app);
    // The light meets the plane at 45°, so it adds 0.5 × 0.7071 to the ambient, about 0.454 in
    // all; in shadow only the ambient 0.1 is left.
    const int lit = srgb_byte(0.1f + 0.5f * std::sqrt(0.5f));
    const int shadowed = srgb_byte(0.1f);
    EXPECT_NEAR(pixel_at(p, 20, 32).g, lit, 6) << "lit plane";
    // Pixel 39 is x ≈ 1.9 on the plane, inside the shadow. The blocker is nearer the camera and
    // looks larger, but its edge ends near pixel 37, so it does not cover this pixel.
    EXPECT_NEAR(pixel_at(p, 39, 32).g, shadowed, 6) << "in the shadow beside the blocker";
    EXPECT_NEAR(pixel_at(p, 48, 32).g, lit, 6) << "past the shadow";
    EXPECT_GT(pixel_at(p, 32, 32).r, 200);
    EXPECT_LT(pixel_at(p, 32, 32).g, 30) << "the blocker itself";

    // The same scene without shadows is lit everywhere.
    w.get_mut<DirectionalLight>(light)->shadows_enabled = false;
    // Only the flag changes between the two frames, so pixel 39 turning bright shows that the
    // darkness came from the shadow and not from the blocker covering it.
    ASSERT_TRUE(app.step(0.016).has_value());
    p = frame_pixels(app);
    EXPECT_NEAR(pixel_at(p, 39, 32).g, lit, 6);
}

TEST(RenderTextures, ABc1TextureSamplesAsItsBlockColour) {
    RENDER_APP_OR_RETURN(app);
    World& w = app.world();
    spawn_camera(w, Vec3(0, 0, 5));
    Image image;
    image.width = 4;
    image.height = 4;
    image.format = ImageFormat::Bc1;
    // A 4 × 4 image is a single block of 8 bytes: two 16-bit colours, low byte first, then two
    // bits of index for each texel.
    image.mips.push_back({0xE0, 0x07, 0, 0, 0, 0, 0, 0}); // c0 = pure green (0x07E0), every index 0
    spawn_mesh(
        w, add_asset(app, quad_mesh(4.0f)),
        add_asset(app, StandardMaterial{Vec4(1), add_asset(app, std::move(image)), AlphaMode::Opaque, 0.5f, true}),
        Transform{});
    ASSERT_TRUE(app.step(0.016).has_value());
    const Rgba c = pixel_at(frame_pixels(app), 32, 32);
    EXPECT_LT(c.r, 4);
    EXPECT_GT(c.g, 250);
    EXPECT_LT(c.b, 4);
}

// Lines last for one frame: a step draws what was queued and empties the list, so a lasting line
// must be queued again before each step.
TEST(RenderDebugLines, ALineIsDrawnOverTheSceneAndClearedAfterTheFrame) {
    RENDER_APP_OR_RETURN(app);
    World& w = app.world();
    spawn_camera(w, Vec3(0, 0, 5));
    auto* lines = w.resource_mut<DebugLines>();
    lines->width = 3.0f;
    lines->line(Vec3(-10, 0, 0), Vec3(10, 0, 0), Vec4(0, 1, 0, 1));
    ASSERT_TRUE(app.step(0.016).has_value());
    const auto p = frame_pixels(app);
    EXPECT_GT(pixel_at(p, 10, 32).g, 200);
    // Row 20 is 12 pixels off the line, far beyond its width of 3.
    EXPECT_EQ(pixel_at(p, 10, 20).g, 0);
    EXPECT_TRUE(w.resource<DebugLines>()->lines.empty());
    ASSERT_TRUE(app.step(0.016).has_value());
    EXPECT_EQ(pixel_at(frame_pixels(app), 10, 32).g, 0);
}

TEST(RenderDebugLines, ANegativeDepthBiasShowsALineJustBehindASurface) {
    // An opaque quad 5 m away. A line 0.3 m behind it is hidden without bias and shows when tested
    // 10 % nearer; at -1 a line far behind shows; a positive bias hides a line just in front.
    struct Case {
        float bias;
        float line_z;
        bool visible;
    };
    // The surface is at 5 m. A line at 5.3 m tested 10 % nearer counts as 4.77 m and passes. The
    // third line is 25 m away and needs the full bias, and the last, at 4.7 m, is pushed behind
    // the surface.
    for (const Case c :
         {Case{0.0f, -0.3f, false}, Case{-0.1f, -0.3f, true}, Case{-1.0f, -20.0f, true}, Case{0.5f, 0.3f, false}}) {
        RENDER_APP_OR_RETURN(app);
        World& w = app.world();
        spawn_camera(w, Vec3(0, 0, 5));
        spawn_mesh(w, add_asset(app, quad_mesh(20.0f)), add_asset(app, StandardMaterial{Vec4(1, 0, 0, 1), {}}),
                   Transform{});
        auto* lines = w.resource_mut<DebugLines>();
        lines->width = 3.0f;
        lines->depth_bias = c.bias;
        // At 25 m the view is 50 m wide and pixel 10 looks at x ≈ −17, so the line has to run far
        // beyond the ±10 m that is enough at 5 m.
        lines->line(Vec3(-100, 0, c.line_z), Vec3(100, 0, c.line_z), Vec4(0, 1, 0, 1));
        ASSERT_TRUE(app.step(0.016).has_value());
        const Rgba p = pixel_at(frame_pixels(app), 10, 32);
        // The surface is pure red, so strong green can only come from the line.
        EXPECT_EQ(p.g > 200, c.visible) << "bias " << c.bias << " " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(RenderCustomItems, AHookQueuesItsOwnDrawIntoTheTransparentOrder) {
    RENDER_APP_OR_RETURN(app);
    World& w = app.world();
    spawn_camera(w, Vec3(0, 0, 5));
    // A green half-transparent quad 5 m in front of the camera, then a custom full-screen draw of
    // opaque-looking white at alpha 0.5 placed farther away: the custom draw comes first, so the
    // quad's area is white and green blended in that order.
    spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(4.0f)),
               testing::add_asset(app, StandardMaterial{Vec4(0, 1, 0, 0.5f), {}, AlphaMode::Blend, 0.5f, true}),
               Transform{});
    // The draw callback runs after the extract hook has returned, so the counter lives in the
    // world and both closures hold a pointer to it. The resource must stay in place until the last
    // read below.
    std::vector<int>* calls = &w.insert_resource(std::vector<int>{});
    w.resource_mut<RenderHooks>()->extract.push_back([calls](World&, RenderWorld& rw, gpu::Device* device) {
        // The hook can be called without a device; there is then nothing to register a shader with
        // or draw on.
        if (device == nullptr) {
            return;
        }
        // The callback looks the module up by the same id 77, so it must be registered before the
        // draw. Vertex ids 0, 1 and 2 give the corners (−1, −1), (3, −1) and (−1, 3): one triangle
        // that covers the view without a vertex buffer.
        device->shaders().add_module(
            77, gpu::ShaderModule{"custom",
                                  "void main() { vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);"
                                  " gl_Position = vec4(p * 2.0 - 1.0, 0.5, 1.0); }\n",
                                  "layout(location = 0) out vec4 c; void main() { c = vec4(1.0, 1.0, 1.0, 0.5); }\n"});
        // The depth −100 sorts as farther than the quad at −5, so going back to front the callback
        // runs before the quad is drawn.
        rw.custom_items.push_back(CustomPhaseItem{0, -100.0f, [calls](CustomDrawContext& ctx) {
                                                      calls->push_back(1);
                                                      auto program = ctx.device().shaders().program(77, {});
                                                      // A failed assertion returns from this callback
                                                      // only; the test goes on, and its pixel checks then
                                                      // fail as well.
                                                      ASSERT_TRUE(program.has_value());
                                                      gpu::PipelineState s;
                                                      s.cull = gpu::CullMode::None;
                                                      // Without the depth test the triangle covers the
                                                      // whole view, and without depth writes it cannot
                                                      // hide the quad drawn after it.
                                                      s.depth.test = false;
                                                      s.depth.write = false;
                                                      s.blend = gpu::BlendState::alpha_blending();
                                                      ctx.device().state().set_pipeline(*program, s);
                                                      ctx.device().state().draw(0, 3);
                                                  }});
    });
    ASSERT_TRUE(app.step(0.016).has_value());
    // One view and one step must run the callback exactly once.
    EXPECT_EQ(calls->size(), 1u);
    const auto p = frame_pixels(app);
    // Outside the quad: white at 0.5 over black = 0.5 linear.
    EXPECT_NEAR(pixel_at(p, 2, 2).r, srgb_byte(0.5f), 4);
    // Inside: then green at 0.5 → (0.25, 0.75, 0.25).
    const Rgba inside = pixel_at(p, 32, 32);
    // White leaves 0.5 in each channel, and green at half alpha turns that into (0.25, 0.75,
    // 0.25). The other order gives (0.5, 0.75, 0.5), so red and blue tell the order while green is
    // the same in both.
    EXPECT_NEAR(inside.r, srgb_byte(0.25f), 4);
    EXPECT_NEAR(inside.g, srgb_byte(0.75f), 4);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// The quad is turned by 0.5 radians so that its edges cross pixels at a slant and cover many of
// them in part.
TEST(RenderMsaa, FourSamplesResolveToPartialCoverageOnEdges) {
    RENDER_APP_OR_RETURN(app);
    World& w = app.world();
    w.resource_mut<Msaa>()->samples = 4;
    spawn_camera(w, Vec3(0, 0, 5));
    spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(4.0f)),
               testing::add_asset(app, StandardMaterial{Vec4(1), {}, AlphaMode::Opaque, 0.5f, true}),
               Transform::from_rotation(glm::angleAxis(0.5f, Vec3(0, 0, 1))));
    ASSERT_TRUE(app.step(0.016).has_value());
    EXPECT_EQ(w.resource<RenderDevice>()->renderer->main_target().desc().samples, 4u);
    const auto p = frame_pixels(app);
    EXPECT_EQ(pixel_at(p, 32, 32).r, 255);
    int partial = 0;
    for (std::uint32_t y = 0; y < testing::target_size; ++y) {
        for (std::uint32_t x = 0; x < testing::target_size; ++x) {
            const int v = pixel_at(p, x, y).r;
            // A white quad on black has no values in between unless samples are averaged: with one
            // of four samples covered a pixel gets a quarter of the light, well inside these
            // limits.
            partial += v > 10 && v < 245 ? 1 : 0;
        }
    }
    // The four edges are about 26 pixels long each, so 20 is a low bar that does not depend on the
    // exact sample positions.
    EXPECT_GT(partial, 20) << "the rotated edges are antialiased";
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// A bright quad (linear 3.0 under the light) filling the middle eighth of the view of a camera
// that draws in HDR.
struct HdrScene {
    Entity camera;
};

// With no ambient light the quad's value comes from the light alone: six times the 50000 that
// gives 0.5 elsewhere makes 3.0. The size is in metres, and the camera is returned so that tests
// can add settings to it.
HdrScene spawn_hdr_scene(TestApp& app, float quad_size) {
    World& w = app.world();
    w.resource_mut<AmbientLight>()->brightness = 0.0f;
    const Entity camera = spawn_camera(w, Vec3(0, 0, 5));
    w.get_mut<Camera>(camera)->hdr = true;
    spawn_light(w, Vec3(0, 0, -1), 300000.0f, false);
    spawn_mesh(w, testing::add_asset(app, testing::quad_mesh(quad_size)), testing::add_asset(app, StandardMaterial{}),
               Transform{});
    return {camera};
}

TEST(RenderHdr, AnHdrCameraDrawsLinearValuesAboveOneAndToneMapsThemOntoTheMainTarget) {
    struct Case {
        std::optional<Tonemapping> tonemapping;
        float expected_linear; // of 3.0
    };
    // Without tone mapping 3.0 is clipped to 1. Reinhard gives 3 / (1 + 3) = 0.75, and by
    // luminance the same, since the quad is grey. The 0 for the fitted curve is not compared; that
    // case checks a range instead.
    for (const Case c : {Case{std::nullopt, 1.0f}, Case{Tonemapping::Reinhard, 0.75f},
                         Case{Tonemapping::ReinhardLuminance, 0.75f}, Case{Tonemapping::AcesFitted, 0.0f}}) {
        RENDER_APP_OR_RETURN(app);
        const HdrScene scene = spawn_hdr_scene(app, 4.0f);
        if (c.tonemapping) {
            app.world().insert(scene.camera, *c.tonemapping);
        }
        ASSERT_TRUE(app.step(0.016).has_value());
        const Renderer& renderer = *app.world().resource<RenderDevice>()->renderer;
        ASSERT_EQ(renderer.scene_target().desc().color, gpu::TextureFormat::Rgba16F);
        const std::vector<float> linear = renderer.scene_target().read_rgba_float();
        // The scene target is read before tone mapping, so it must still hold the full 3.0; an
        // 8-bit target would have cut it to 1.
        EXPECT_NEAR(linear[(32 * testing::target_size + 32) * 4], 3.0f, 0.01f);
        EXPECT_EQ(renderer.main_target().desc().color, gpu::TextureFormat::Rgba8Srgb);
        const Rgba centre = pixel_at(frame_pixels(app), 32, 32);
        // An empty optional is not equal to any value, so the case without tone mapping takes the
        // other branch.
        if (c.tonemapping == Tonemapping::AcesFitted) {
            // The fitted curve bends 3.0 to just below white, and keeps grey grey.
            EXPECT_GT(centre.r, 235);
            EXPECT_LT(centre.r, 255);
        } else {
            EXPECT_NEAR(centre.r, srgb_byte(c.expected_linear), 2);
        }
        EXPECT_NEAR(centre.g, centre.r, 1);
        EXPECT_NEAR(centre.b, centre.r, 1);
        EXPECT_EQ(pixel_at(frame_pixels(app), 1, 1).r, 0) << "the black background stays black";
    }
}

TEST(RenderHdr, BloomSpreadsABrightQuadIntoItsSurroundingsAndGrowsWithItsIntensity) {
    // The red channel of the pixel 4 pixels left of the quad's edge, and of the quad's centre.
    struct Shot {
        int beside;
        int centre;
    };
    // Renders the scene in an app of its own for each setting, so nothing carries over between
    // shots. It gives nothing back when the app cannot be made.
    const auto shot = [](std::optional<float> intensity, bool hdr) -> std::optional<Shot> {
        auto app = testing::make_render_app();
        if (app->failure()) {
            return std::nullopt;
        }
        const HdrScene scene = spawn_hdr_scene(*app, 1.0f); // 6.4 pixels wide
        // The scene helper turns HDR on, so it is set again here for the shot that wants it off.
        app->world().get_mut<Camera>(scene.camera)->hdr = hdr;
        if (intensity) {
            BloomSettings bloom;
            bloom.intensity = *intensity;
            app->world().insert(scene.camera, bloom);
        }
        // EXPECT is used because ASSERT returns without a value, which a lambda returning a Shot
        // does not allow.
        EXPECT_TRUE(app->step(0.016).has_value());
        const auto p = frame_pixels(*app);
        return Shot{pixel_at(p, 24, 32).r, pixel_at(p, 32, 32).r};
    };
    const auto plain = shot(std::nullopt, true);
    // The first shot settles whether there is a device; the later ones are read on the strength of
    // it.
    if (!plain) {
        GTEST_SKIP() << "no OpenGL 4.5 device";
    }
    const auto faint = shot(0.15f, true);
    const auto strong = shot(0.6f, true);
    const auto off = shot(0.6f, false);
    EXPECT_EQ(plain->beside, 0) << "no bloom settings: no glow";
    EXPECT_EQ(off->beside, 0) << "bloom acts only in HDR";
    EXPECT_GT(faint->beside, 10) << "the glow reaches past the quad";
    EXPECT_GT(strong->beside, faint->beside + 10);
    // The 3.0 is clipped to full white here, since no tone mapping is set.
    EXPECT_GT(plain->centre, 240);
    EXPECT_GT(strong->centre, 100) << "energy conserving: the quad dims as its light spreads, but stays bright";
}

TEST(RenderHdr, BloomBlendFactorsFadeTowardsTheSmallestLevels) {
    BloomSettings bloom;
    EXPECT_NEAR(bloom_blend_factor(bloom, 0.0f, 4.0f), bloom.intensity, 1e-6f) << "no boost on the largest level";
    EXPECT_GT(bloom_blend_factor(bloom, 2.0f, 4.0f), bloom.intensity) << "wide glows are boosted";
    // The same settings object is changed step by step, so each check below depends on the values
    // set before it. Level 4 of 4 is a ratio of 1.0, exactly twice 0.5, where the fade must
    // already have reached 0.
    bloom.high_pass_frequency = 0.5f;
    EXPECT_EQ(bloom_blend_factor(bloom, 4.0f, 4.0f), 0.0f) << "past twice the high-pass frequency nothing is left";
    bloom.high_pass_frequency = 0.0f;
    bloom.low_frequency_boost_curvature = 1.0f;
    for (const float level : {0.0f, 1.0f, 4.0f}) {
        const float factor = bloom_blend_factor(bloom, level, 4.0f);
        // Both comparisons are false for NaN, so a division by zero inside the factor fails here
        // as well.
        EXPECT_TRUE(factor >= 0.0f && factor <= 1.0f) << level << ": " << factor;
    }
    // With a last level of 0 the ratio of level to last level would be 0 / 0; the plain intensity
    // must come back instead.
    EXPECT_EQ(bloom_blend_factor(bloom, 0.0f, 0.0f), bloom.intensity) << "a chain of one level";
    // Five levels are numbered 0 to 4, in line with the 4.0 passed as the last level above. A
    // target of 3 pixels has no levels at all, and a large one stops at the cap.
    EXPECT_EQ(bloom_level_count(64, 64), 5u);
    EXPECT_EQ(bloom_level_count(3, 3), 0u);
    EXPECT_EQ(bloom_level_count(4096, 4096), max_bloom_levels);
}

} // namespace
} // namespace engine
