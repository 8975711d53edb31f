#pragma once

// Floating damage numbers: the three digit materials and the motion every number uses, and the
// spawning of one number (an anchor above the target with the number as its child). The spawner's
// strong handles keep the materials and the motion loaded; spawned numbers hold weak ones. Created
// once at start-up and then only read.

#include <cstdint>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/asset/handle.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/transform/transform.hpp"
#include "src/motion_asset/zmo_asset.hpp"
#include "src/render/damage_digit_material.hpp"

namespace vosk_client {

struct DamageDigitsSpawner {
    engine::Handle<DamageDigitMaterial> damage_material;
    engine::Handle<DamageDigitMaterial> player_damage_material;
    engine::Handle<DamageDigitMaterial> miss_material;
    engine::Handle<ZmoAsset> figure_motion;

    [[nodiscard]] static DamageDigitsSpawner load(const engine::AssetServer& asset_server,
                                                  engine::Assets<DamageDigitMaterial>& materials);

    // Queues the anchor straight up from the target by its model height (scaled by the target's
    // own up-axis scale, whatever its rotation), the number, and the number's attachment to it.
    // An amount of 0 shows the miss figure whatever `is_player`.
    void spawn(engine::Commands& commands, const engine::GlobalTransform& target, float model_height,
               std::uint32_t damage, bool is_player) const;
};

} // namespace vosk_client
