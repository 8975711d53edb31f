/*
 * Draws colliders, skeletons and the directional light's shadow volume as debug lines, each system
 * behind its own switches in `DebugRenderConfig`. Boxes share one path: a transform scales the
 * unit cube to size, `unit_box_corners` yields its eight corners and `draw_box` joins them. The
 * corner order and the edge table depend on each other and must change together. The light system
 * alone keeps state between runs, which lets its box be frozen.
 */
#include "src/systems/debug_tools/debug_render_systems.hpp"

namespace vosk_client {

namespace {

// Takes display (sRGB) values and converts each channel to linear; alpha is always 1.
engine::Vec4 srgb(float r, float g, float b) {
    return engine::Vec4(engine::srgb_to_linear(r), engine::srgb_to_linear(g), engine::srgb_to_linear(b), 1.0f);
}

engine::Vec4 index_colour(engine::Entity entity) {
    static const std::array<engine::Vec3, 8> table = {
        engine::Vec3(1, 0, 0), engine::Vec3(0, 1, 0), engine::Vec3(0, 0, 1), engine::Vec3(1, 1, 0),
        engine::Vec3(0, 1, 1), engine::Vec3(1, 0, 1), engine::Vec3(1, 1, 1), engine::Vec3(0, 0, 0),
    };
    // The colour repeats every eight indices: entity index 10 gives entry 2, blue, and so does
    // index 18. Components are 0 or 1, which are the same in sRGB and linear, so no conversion is
    // needed.
    const engine::Vec3 c = table[entity.index() % 8];
    return engine::Vec4(c, 1.0f);
}

// Edges joining the corners of FrustumCorners: the near face, the far face, the four sides.
constexpr std::array<std::array<int, 2>, 12> box_edges = {{
    {0, 1},
    {1, 2},
    {2, 3},
    {3, 0},
    {4, 5},
    {5, 6},
    {6, 7},
    {7, 4},
    {0, 4},
    {1, 5},
    {2, 6},
    {3, 7},
}};

// The corners of the unit cube (±0.5) under `model`.
FrustumCorners unit_box_corners(const engine::Mat4& model) {
    // Corners 0 to 3 go round the +z face and 4 to 7 round the -z face in the same order, so
    // corner i faces corner i + 4. Edge {0, 4} thus runs straight along z; another order would
    // draw diagonals.
    const std::array<engine::Vec3, 8> local = {
        engine::Vec3(-0.5f, -0.5f, 0.5f), engine::Vec3(0.5f, -0.5f, 0.5f),   engine::Vec3(0.5f, 0.5f, 0.5f),
        engine::Vec3(-0.5f, 0.5f, 0.5f),  engine::Vec3(-0.5f, -0.5f, -0.5f), engine::Vec3(0.5f, -0.5f, -0.5f),
        engine::Vec3(0.5f, 0.5f, -0.5f),  engine::Vec3(-0.5f, 0.5f, -0.5f),
    };
    FrustumCorners out;
    for (std::size_t i = 0; i < local.size(); ++i) {
        // With w = 1 the translation of the matrix applies to the corner.
        out[i] = engine::Vec3(model * engine::Vec4(local[i], 1.0f));
    }
    return out;
}

void draw_box(engine::DebugLines& lines, const FrustumCorners& corners, engine::Vec4 colour) {
    for (const auto& [a, b] : box_edges) {
        lines.line(corners[static_cast<std::size_t>(a)], corners[static_cast<std::size_t>(b)], colour);
    }
}

// A line whose colour runs from `from` to `to` (the debug lines carry one colour each, so the
// line is drawn as two halves in the two colours).
void gradient_line(engine::DebugLines& lines, engine::Vec3 a, engine::Vec3 b, engine::Vec4 from, engine::Vec4 to) {
    const engine::Vec3 middle = (a + b) * 0.5f;
    lines.line(a, middle, from);
    lines.line(middle, b, to);
}

} // namespace

void debug_render_collider_system(
    engine::Read<DebugRenderConfig> config, engine::Write<engine::DebugLines> lines,
    engine::Query<engine::Data<engine::Entity, const engine::Collider&, const engine::GlobalTransform&>> colliders) {
    if (!config->colliders) {
        return;
    }
    for (auto [entity, collider, transform] : colliders) {
        // Colliders of any other shape are skipped and get no outline.
        const auto* cuboid = std::get_if<engine::Cuboid>(&collider.shape);
        if (cuboid == nullptr) {
            continue;
        }
        const engine::ScaleRotationTranslation srt = transform.to_scale_rotation_translation();
        // The unit cube reaches 0.5 each way, so the scale is the full extent: a half extent of 3
        // gives scale 6 and corners at 3 from the centre.
        const engine::Transform box{srt.translation, srt.rotation, cuboid->half_extents * 2.0f};
        draw_box(*lines, unit_box_corners(box.compute_matrix()), index_colour(entity));
    }
}

void debug_render_skeleton_system(engine::Read<DebugRenderConfig> config, engine::Write<engine::DebugLines> lines,
                                  engine::Query<engine::Data<const engine::SkinnedMesh&>> meshes,
                                  engine::Query<engine::Data<const engine::GlobalTransform&>> transforms,
                                  engine::Query<engine::Data<const engine::Parent&>> parents) {
    if (!config->skeleton && !config->bone_up) {
        return;
    }
    for (const engine::SkinnedMesh& mesh : meshes) {
        for (const engine::Entity joint : mesh.joints) {
            auto joint_transform = transforms.get(joint);
            if (!joint_transform) {
                continue;
            }
            const engine::ScaleRotationTranslation srt = joint_transform->get().to_scale_rotation_translation();
            const engine::Vec3 p = srt.translation;
            if (config->skeleton) {
                // A joint without a parent gets no bone line. The parent need not be a joint of
                // the mesh; having a transform is enough.
                if (auto parent = parents.get(joint)) {
                    if (auto parent_transform = transforms.get(parent->get().get())) {
                        gradient_line(*lines, p, parent_transform->get().translation(), srgb(1, 1, 1),
                                      srgb(0.5f, 0.5f, 0.5f));
                    }
                }
            }
            if (config->bone_up) {
                // Marks the joint's local -z axis. Only the rotation is applied, so the line is
                // 0.2 units long whatever the joint's scale.
                gradient_line(*lines, p, p + srt.rotation * engine::Vec3(0.0f, 0.0f, -0.2f), srgb(1.0f, 0.08f, 0.58f),
                              srgb(0.5f, 0.0f, 0.5f));
            }
        }
    }
}

void debug_render_directional_light_system(
    engine::Read<DebugRenderConfig> config, engine::Write<engine::DebugLines> lines,
    engine::Persistent<DirectionalLightFrustumStore> store,
    engine::Query<engine::Data<const engine::ShadowCascade&, const engine::GlobalTransform&>,
                  engine::With<engine::DirectionalLight>>
        lights) {
    if (!config->directional_light_frustum) {
        return;
    }
    // While frozen, the stored corners are left alone and still drawn below, so the box stays put
    // as the light's cascade moves on. The old box also stays when the query finds no single
    // light.
    if (!config->directional_light_frustum_freeze) {
        if (auto light = lights.single()) {
            const auto& [cascade, transform] = *light;
            const engine::ScaleRotationTranslation srt = transform.to_scale_rotation_translation();
            // The centre comes from the cascade and only the rotation from the light. `half_size`
            // is doubled but `depth_range` is already a full length: 10 and 50 give a box 20 by 20
            // by 50.
            const engine::Transform box{
                cascade.center, srt.rotation,
                engine::Vec3(2.0f * cascade.half_size, 2.0f * cascade.half_size, cascade.depth_range)};
            // Assigning the whole list replaces the previous box instead of adding to it.
            store->frusta = {unit_box_corners(box.compute_matrix())};
        }
    }
    for (const FrustumCorners& corners : store->frusta) {
        draw_box(*lines, corners, srgb(0.6f, 0.8f, 0.2f));
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::debug_render_collider_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::debug_render_directional_light_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::debug_render_skeleton_system)
