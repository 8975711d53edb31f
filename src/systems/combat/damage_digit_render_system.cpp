/*
 * Rebuilds the quads of each damage number from its amount and world transform until its
 * `TransformAnimation` completes, then despawns it. The three arrays in `DamageDigitRenderData`
 * are parallel: entry i of positions, sizes and uvs describes the same quad, so they are cleared
 * and filled together.
 */
#include "src/systems/combat/damage_digit_render_system.hpp"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace vosk_client {

namespace {

// Counts by repeated division, starting at one, so 0 to 9 give 1 and 137 gives 3.
constexpr std::uint32_t decimal_digit_count(std::uint32_t n) noexcept {
    std::uint32_t count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

} // namespace

void lay_out_damage_digits(std::uint32_t damage, const engine::GlobalTransform& transform,
                           DamageDigitRenderData& data) {
    data.positions.clear();
    data.sizes.clear();
    data.uvs.clear();
    const engine::Affine3& affine = transform.affine();
    // Column lengths lose the sign of a scale. A negative determinant reveals mirroring, and the
    // sign is put on the width alone.
    const float determinant = glm::determinant(affine.matrix3);
    const float sx = glm::length(affine.matrix3[0]) * (determinant < 0.0f ? -1.0f : 1.0f);
    const float sy = glm::length(affine.matrix3[1]);
    const engine::Vec2 size(damage_digit_size * sx, damage_digit_size * sy);
    const engine::Vec3 origin = affine.translation;
    const auto quad = [&](float offset, engine::Vec4 uv) {
        data.positions.emplace_back(origin, offset);
        data.sizes.push_back(size);
        data.uvs.push_back(uv);
    };
    // The digit loop below would produce no quads for 0. The four quads here sit at offsets -1.5,
    // -0.5, 0.5 and 1.5, each showing a quarter of the texture's width.
    if (damage == 0) {
        for (int q = 0; q < 4; ++q) {
            const float u = 0.25f * static_cast<float>(q);
            quad(static_cast<float>(q) - 1.5f, engine::Vec4(u, 0.0f, u + 0.25f, 1.0f));
        }
        return;
    }
    const float last = static_cast<float>(decimal_digit_count(damage) - 1);
    std::uint32_t rest = damage;
    // Digits come out from the lowest, so they are placed from right to left. For 137, `last` is
    // 2: 7 goes to offset 1, 3 to 0 and 1 to -1, and the 7 takes u from 0.7 to 0.8.
    for (std::uint32_t e = 0; rest > 0; ++e, rest /= 10) {
        const float d = static_cast<float>(rest % 10);
        quad(last * 0.5f - static_cast<float>(e), engine::Vec4(d / 10.0f, 0.0f, (d + 1.0f) / 10.0f, 1.0f));
    }
}

void damage_digit_render_system(engine::Commands commands, DamageDigitQuery numbers, DamageDigitAnchorQuery anchors) {
    numbers.for_each([&](engine::Entity entity, const engine::GlobalTransform& transform,
                         const TransformAnimation& animation, const DamageDigits& digits,
                         engine::Tracked<DamageDigitRenderData> data, const engine::Parent* parent) {
        if (animation.state.completed) {
            // The spawner makes one anchor per number: it goes with its number.
            bool lone_anchor = false;
            if (parent != nullptr) {
                const auto children = anchors.get(parent->get());
                lone_anchor = children && children->get().size() == 1;
            }
            // An anchor with other children stays, and only the number goes. The same holds for a
            // number without a parent.
            commands.entity(lone_anchor ? parent->get() : entity).despawn_recursive();
            return;
        }
        lay_out_damage_digits(digits.damage, transform, *data);
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::damage_digit_render_system)
