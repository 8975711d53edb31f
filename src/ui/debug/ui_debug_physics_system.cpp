/*
 * Draws the physics window and drops bouncing balls onto the point under the cursor while B is
 * held. The window edits settings in the persistent state, and the system then turns held time
 * into a number of balls, casts a ray from the camera through the cursor and spawns the balls
 * above the hit point. Dropping depends on the debug UI being shown and the spawn switch being on,
 * not on the physics window being open. Meshes and materials are made on first use and kept in the
 * same state for later balls.
 */
#include "src/ui/debug/ui_debug_physics_system.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>

#include <imgui.h>

#include "engine/ecs/hierarchy.hpp"
#include "engine/render/camera_math.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/collider.hpp"
#include "src/components/thread_rng.hpp"
#include "src/ui/debug/debug_grid.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

namespace {

// Upper limit for the ray's length, large enough that in practice the first collider along the ray
// decides the result.
constexpr float ray_distance = 10'000'000.0f;
constexpr float ball_alpha = 0.3f;
// Given to both control grids, so it must remain the longest of their labels.
constexpr const char* widest_label = "Physics pipeline active:";
// However long B was held over nothing, or however short the interval, one frame launches at most
// this many balls; the rest of the gathered time is dropped.
constexpr int most_balls_per_frame = 32;

// Red, green and blue in sRGB.
constexpr std::array<std::array<float, 3>, 38> ball_palette{{
    {0.94f, 0.97f, 1.0f},  {0.98f, 0.92f, 0.84f}, {0.49f, 1.0f, 0.83f}, {0.94f, 1.0f, 1.0f},   {0.96f, 0.96f, 0.86f},
    {1.0f, 0.89f, 0.77f},  {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 1.0f},   {0.86f, 0.08f, 0.24f}, {0.0f, 1.0f, 1.0f},
    {0.25f, 0.25f, 0.25f}, {0.0f, 0.5f, 0.0f},    {1.0f, 0.0f, 1.0f},   {1.0f, 0.84f, 0.0f},   {0.5f, 0.5f, 0.5f},
    {0.0f, 1.0f, 0.0f},    {0.29f, 0.0f, 0.51f},  {0.2f, 0.8f, 0.2f},   {0.5f, 0.0f, 0.0f},    {0.1f, 0.1f, 0.44f},
    {0.0f, 0.0f, 0.5f},    {0.0f, 0.0f, 0.0f},    {0.5f, 0.5f, 0.0f},   {1.0f, 0.65f, 0.0f},   {1.0f, 0.27f, 0.0f},
    {1.0f, 0.08f, 0.58f},  {0.5f, 0.0f, 0.5f},    {1.0f, 0.0f, 0.0f},   {0.98f, 0.5f, 0.45f},  {0.18f, 0.55f, 0.34f},
    {0.75f, 0.75f, 0.75f}, {0.0f, 0.5f, 0.5f},    {1.0f, 0.39f, 0.28f}, {0.25f, 0.88f, 0.82f}, {0.93f, 0.51f, 0.93f},
    {1.0f, 1.0f, 1.0f},    {1.0f, 1.0f, 0.0f},    {0.6f, 0.8f, 0.2f},
}};

// The standard sRGB decoding curve: a straight line near black and a power curve above it. For
// example 0.5 becomes about 0.214. Alpha is not a colour value and does not go through it.
float srgb_to_linear(float c) noexcept {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The config is null when the physics resource is absent; the row then shows its label without a
// checkbox.
void draw_window(UiStateDebugWindows& windows, UiStateDebugPhysics& state, engine::PhysicsConfig* config) {
    if (!windows.physics_open) {
        return;
    }
    if (ImGui::Begin("Physics", &windows.physics_open)) {
        if (begin_debug_control_grid("debug_physics", widest_label)) {
            debug_grid_label("Physics pipeline active:");
            if (config != nullptr) {
                ImGui::Checkbox("Enabled##physics_pipeline", &config->simulation_active);
            }
            ImGui::EndTable();
        }
        ImGui::Separator();
        if (begin_debug_control_grid("debug_physics_spawn", widest_label)) {
            debug_grid_label("Spawn balls with B key:");
            // ImGui hides the text after ## but uses it in the widget's id, which keeps the two
            // boxes labelled Enabled apart.
            ImGui::Checkbox("Enabled##spawn_balls", &state.spawn_enabled);
            // The range starts above zero because the launch loop subtracts the interval from the
            // timer; with an interval of zero only the per-frame cap would end that loop.
            debug_grid_slider("Spawn interval:", "##spawn_interval", state.spawn_interval, 0.01f, 5.0f);
            debug_grid_slider("Spawn height:", "##spawn_height", state.spawn_height, 1.0f, 100.0f);
            debug_grid_slider("Ball Radius:", "##ball_radius", state.ball_radius, 0.1f, 10.0f);
            debug_grid_slider("Restitution:", "##restitution", state.restitution, 0.0f, 1.0f);
            ImGui::EndTable();
        }
    }
    ImGui::End();
}

// Returns the mesh for the current radius and builds it only the first time that radius is used.
// Five subdivisions give 20 * 4^5 = 20480 triangles, so sharing one mesh among equal balls
// matters.
engine::Handle<engine::Mesh> ball_mesh(UiStateDebugPhysics& state, engine::Assets<engine::Mesh>& meshes) {
    for (const auto& [radius, handle] : state.ball_meshes) {
        // Exact comparison of floats is right here: the stored radius is a plain copy of the
        // setting, so an unchanged setting compares equal.
        if (radius == state.ball_radius) {
            return handle;
        }
    }
    engine::Handle<engine::Mesh> handle = meshes.add(icosphere_mesh(state.ball_radius, 5));
    state.ball_meshes.emplace_back(state.ball_radius, handle);
    return handle;
}

// Spawns the ball and a child entity that goes with it. The material list must be filled
// beforehand, as size() - 1 would wrap around on an empty one.
void spawn_ball(engine::Commands& commands, UiStateDebugPhysics& state, engine::Assets<engine::Mesh>& meshes,
                engine::Vec3 hit) {
    engine::Handle<engine::Mesh> mesh = ball_mesh(state, meshes);
    std::uniform_int_distribution<std::size_t> pick(0, state.ball_materials.size() - 1);
    engine::Handle<engine::StandardMaterial> material = state.ball_materials[pick(thread_rng())];
    // The ball starts spawn_height above the hit point, so it falls onto it. Its collider has the
    // same radius as its mesh. In the collision groups the ball belongs to the debug ball group,
    // and the second mask has every bit set, so it excludes no group.
    const engine::Entity ball =
        commands
            .spawn(std::move(mesh), std::move(material), engine::RigidBody::Dynamic,
                   engine::Collider{engine::Ball{state.ball_radius}},
                   engine::Restitution{state.restitution, engine::CombineRule::Average},
                   engine::Transform::from_xyz(hit.x, hit.y + state.spawn_height, hit.z), engine::GlobalTransform{},
                   engine::Visibility::Inherited, engine::ComputedVisibility{},
                   engine::CollisionGroups{debug_ball_collision_group, 0xFFFFFFFFu})
            .id();
    // The child carries an Npc and refers back to the ball through ColliderEntity. Its transform
    // is relative to the parent and sits half a radius below the centre: -0.5 for a radius of 1.
    commands
        .spawn(vosk_game_common::Npc{vosk_data::NpcId(1), 0}, ColliderEntity{ball},
               engine::Transform::from_xyz(0.0f, -state.ball_radius / 2.0f, 0.0f), engine::GlobalTransform{},
               engine::Visibility::Inherited, engine::ComputedVisibility{})
        .set_parent(ball);
}

} // namespace

// Starts from the 12 corners and 20 faces of an icosahedron and splits every triangle into four
// per level, keeping all points on the unit sphere. The radius is applied only at the end, so the
// unit points can double as normals. No subdivision gives 12 points and 20 triangles; one level
// gives 42 and 80.
engine::Mesh icosphere_mesh(float radius, int subdivisions) {
    // The golden ratio, about 1.618; the corners of an icosahedron are the points with 0, 1 and
    // this value as coordinates, in the sign patterns below.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<engine::Vec3> points{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                     {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : points) {
        p = glm::normalize(p);
    }
    std::vector<std::uint32_t> triangles{0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                         4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                         6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int level = 0; level < subdivisions; ++level) {
        // Neighbouring triangles share an edge, and the map lets them share its midpoint too. It
        // is new for each level because the edges of the previous level no longer exist after the
        // split.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        const auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // Sorting the pair makes edge 5-9 and edge 9-5 the same key, as the two triangles on
            // an edge name its ends in opposite order.
            const auto key = std::minmax(a, b);
            if (auto found = midpoints.find(key); found != midpoints.end()) {
                return found->second;
            }
            // Normalizing pushes the midpoint out onto the sphere. It also makes halving the sum
            // needless, since only the direction counts.
            points.push_back(glm::normalize(points[a] + points[b]));
            const auto index = static_cast<std::uint32_t>(points.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::uint32_t> finer;
        finer.reserve(triangles.size() * 4);
        for (std::size_t i = 0; i < triangles.size(); i += 3) {
            const std::uint32_t a = triangles[i];
            const std::uint32_t b = triangles[i + 1];
            const std::uint32_t c = triangles[i + 2];
            const std::uint32_t ab = midpoint(a, b);
            const std::uint32_t bc = midpoint(b, c);
            const std::uint32_t ca = midpoint(c, a);
            // Three corner triangles and the middle one, each listed in the same turning direction
            // as the original, so that faces keep their facing.
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        triangles = std::move(finer);
    }
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec2> uvs;
    positions.reserve(points.size());
    uvs.reserve(points.size());
    for (const engine::Vec3& n : points) {
        positions.push_back(n * radius);
        // Longitude gives u and latitude gives v: the direction (1, 0, 0) maps to (0.5, 0.5) and
        // the top, (0, 1, 0), to v = 0.
        uvs.emplace_back(0.5f + std::atan2(n.z, n.x) / (2.0f * 3.14159265f), 0.5f - std::asin(n.y) / 3.14159265f);
    }
    engine::Mesh mesh;
    mesh.insert_attribute(engine::mesh_attribute::Position, std::move(positions));
    // The points are copied as they are, because the normal of a sphere at a point is its unit
    // direction from the centre.
    mesh.insert_attribute(engine::mesh_attribute::Normal, points);
    mesh.insert_attribute(engine::mesh_attribute::Uv0, std::move(uvs));
    mesh.indices = std::move(triangles);
    return mesh;
}

void ui_debug_physics_system(engine::Commands commands, engine::Write<engine::GuiContext> gui,
                             engine::Write<UiStateDebugWindows> windows, engine::Persistent<UiStateDebugPhysics> state,
                             engine::MaybeWrite<engine::PhysicsConfig> physics_config,
                             engine::MaybeWrite<engine::Assets<engine::Mesh>> meshes,
                             engine::MaybeWrite<engine::Assets<engine::StandardMaterial>> materials,
                             engine::MaybeRead<engine::KeyState> keys,
                             engine::MaybeRead<engine::PhysicsContext> physics, engine::Read<engine::Time> time,
                             PhysicsWindowQuery primary_window, PhysicsCameraQuery cameras) {
    if (!windows.get().debug_ui_open || !gui->in_frame()) {
        return;
    }
    auto window = primary_window.single();
    if (!window) {
        return;
    }
    draw_window(*windows, *state, physics_config ? &*physics_config : nullptr);

    const bool b_held = keys && keys->pressed(engine::KeyCode::B);
    // Without mesh and material stores (a headless app) there is nothing to launch.
    const bool active = state->spawn_enabled && b_held && !gui->wants_keyboard_input() && !gui->wants_pointer_input() &&
                        meshes && materials;
    if (active) {
        // Filled once, on the first active frame, with one blended material per palette entry;
        // spawn_ball relies on this having run.
        if (state->ball_materials.empty()) {
            for (const auto& rgb : ball_palette) {
                engine::StandardMaterial material;
                material.base_color =
                    engine::Vec4(srgb_to_linear(rgb[0]), srgb_to_linear(rgb[1]), srgb_to_linear(rgb[2]), ball_alpha);
                material.alpha = engine::AlphaMode::Blend;
                state->ball_materials.push_back(materials->add(std::move(material)));
            }
        }
        // Time is added before the aim is checked, so it goes on gathering while the cursor is
        // over nothing. The returns below happen only with B held, so they do not skip the reset
        // at the end.
        state->spawn_timer += time->delta();
        const auto& primary = window->get();
        auto camera = cameras.single();
        if (!primary.physical_cursor_position || !camera || !physics) {
            return;
        }
        const float scale = primary.resolution.scale_factor();
        // The cursor is in physical pixels and is divided by the scale factor to match the window
        // size used for the ray: x = 1600 at a scale of 2 becomes 800.
        const engine::Vec2 cursor = *primary.physical_cursor_position / scale;
        const engine::Vec2 size(primary.resolution.width(), primary.resolution.height());
        auto [projection, transform] = *camera;
        const auto ray = engine::viewport_to_world(transform, projection, size, cursor);
        if (!ray) {
            return;
        }
        const auto hit = physics->ray_cast(ray->origin, ray->direction, ray_distance, false, {});
        if (!hit) {
            return;
        }
        // All balls launched in this frame share this one point.
        const engine::Vec3 point = ray->origin + ray->direction * hit->toi;
        int launched = 0;
        // Launches one ball per full interval and keeps the remainder: with an interval of 0.5 and
        // 1.2 gathered, two balls start and 0.2 stays for the next frame.
        while (state->spawn_timer >= state->spawn_interval && launched < most_balls_per_frame) {
            spawn_ball(commands, *state, *meshes, point);
            state->spawn_timer -= state->spawn_interval;
            ++launched;
        }
        if (launched == most_balls_per_frame) {
            // Drops the backlog but leaves up to one interval, so the next frame can go on. With
            // an interval of 0.01 and 1.0 gathered, 32 balls start and the remaining 0.68 is cut
            // to 0.01.
            state->spawn_timer = std::min(state->spawn_timer, state->spawn_interval);
        }
    }
    if (!b_held) {
        // The next press of B launches a ball at once.
        state->spawn_timer = state->spawn_interval;
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_physics_system)
