#pragma once

// Lays out the quads of every floating damage number each frame: one per decimal digit, centred on
// the number's origin, or the four quarters of the miss picture for 0, sized by the number's world
// scale (a mirrored number gets a negative width). A number whose rising motion has ended is
// removed, and with it the anchor it hangs on when the anchor holds nothing else.

#include <cstdint>

#include "engine/ecs/commands.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/transform.hpp"
#include "src/animation/animation_state.hpp"
#include "src/components/client_entity.hpp"
#include "src/render/damage_digit_material.hpp"

namespace vosk_client {

inline constexpr float damage_digit_size = 0.4f;

using DamageDigitQuery =
    engine::Query<engine::Data<engine::Entity, const engine::GlobalTransform&, const TransformAnimation&,
                               const DamageDigits&, DamageDigitRenderData&, engine::Opt<const engine::Parent&>>>;
using DamageDigitAnchorQuery = engine::Query<engine::Data<const engine::Children&>>;

void damage_digit_render_system(engine::Commands commands, DamageDigitQuery numbers, DamageDigitAnchorQuery anchors);

// The quads of `damage` at `transform`, replacing what `data` held.
void lay_out_damage_digits(std::uint32_t damage, const engine::GlobalTransform& transform, DamageDigitRenderData& data);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::damage_digit_render_system)
