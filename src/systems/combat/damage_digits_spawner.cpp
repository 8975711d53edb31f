/*
 * Loads the materials and the motion for damage numbers once, then builds each number from them as
 * a pair of entities. The anchor holds the world position and the child holds the amount, the
 * material and the animation, so the motion plays relative to the anchor. The anchor is not
 * attached to the target, so a number stays where it was spawned even if the target moves on.
 */
#include "src/systems/combat/damage_digits_spawner.hpp"

#include <glm/geometric.hpp>

#include "engine/transform/visibility.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/client_entity.hpp"

namespace vosk_client {

namespace {

engine::Handle<DamageDigitMaterial> digit_material(const engine::AssetServer& asset_server,
                                                   engine::Assets<DamageDigitMaterial>& materials,
                                                   std::string_view image_path) {
    return materials.add(DamageDigitMaterial{asset_server.load<engine::Image>(image_path)});
}

} // namespace

// The returned spawner owns the strong handles and has to outlive the numbers it spawns, since
// those do not keep the assets loaded.
DamageDigitsSpawner DamageDigitsSpawner::load(const engine::AssetServer& asset_server,
                                              engine::Assets<DamageDigitMaterial>& materials) {
    DamageDigitsSpawner spawner;
    spawner.damage_material = digit_material(asset_server, materials, "3DDATA/EFFECT/SPECIAL/DIGITNUMBER01.DDS");
    spawner.player_damage_material = digit_material(asset_server, materials, "3DDATA/EFFECT/SPECIAL/DIGITNUMBER02.DDS");
    spawner.miss_material = digit_material(asset_server, materials, "3DDATA/EFFECT/SPECIAL/DIGITNUMBERMISS.DDS");
    spawner.figure_motion = asset_server.load<ZmoAsset>("3DDATA/EFFECT/SPECIAL/HIT_FIGURE_01.ZMO");
    return spawner;
}

void DamageDigitsSpawner::spawn(engine::Commands& commands, const engine::GlobalTransform& target, float model_height,
                                std::uint32_t damage, bool is_player) const {
    const engine::Affine3& affine = target.affine();
    // The length of the second column is the scale along the model's up axis. With a model height
    // of 1.8 and a scale of 2, the anchor lies 3.6 above the target's origin.
    const float up_scale = glm::length(affine.matrix3[1]);
    const engine::Vec3 anchor = affine.translation + engine::Vec3(0.0f, model_height * up_scale, 0.0f);

    // Zero is tested first because the layout cuts a zero amount into quarters, which suits only
    // the miss picture.
    const engine::Handle<DamageDigitMaterial>& material =
        damage == 0 ? miss_material : (is_player ? player_damage_material : damage_material);

    const engine::Entity parent = commands
                                      .spawn(engine::Transform::from_translation(anchor), engine::GlobalTransform(),
                                             engine::Visibility::Inherited, engine::ComputedVisibility{})
                                      .id();
    const engine::Entity number =
        commands
            .spawn(DamageDigits{damage}, DamageDigitRenderData(4), material.weak(),
                   TransformAnimation::once(figure_motion.weak()), engine::Transform(), engine::GlobalTransform(),
                   engine::Aabb{}, engine::Visibility::Inherited, engine::ComputedVisibility{})
            .id();
    // `damage_digit_render_system` finds the anchor through this link and removes it along with
    // the number, so without it finished numbers would leave their anchors behind.
    commands.entity(parent).add_child(number);
}

} // namespace vosk_client
