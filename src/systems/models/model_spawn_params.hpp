#pragma once

// What the model systems hand the model builder, fetched as one system parameter: the asset server,
// the builder itself (absent until the start-up data has loaded), the stores the builder adds
// materials and inverse bind poses to, and the random source that eye blinks and effects draw from.
// The stores are only touched when a model is built, so a quiet frame marks none of them changed.

#include <optional>
#include <utility>

#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "src/core/random_source.hpp"
#include "src/model_loader/model_loader.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/object_material.hpp"
#include "src/render/particle_material.hpp"

namespace vosk_client {

struct ModelSpawnParams {
    using system_params = engine::ParamList<
        engine::Read<engine::AssetServer>, engine::MaybeRead<ModelLoader>,
        engine::Write<engine::Assets<ObjectMaterial>>, engine::Write<engine::Assets<ParticleMaterial>>,
        engine::Write<engine::Assets<EffectMeshMaterial>>,
        engine::Write<engine::Assets<engine::SkinnedMeshInverseBindposes>>, engine::Write<RandomSource>>;
    engine::Read<engine::AssetServer> asset_server;
    engine::MaybeRead<ModelLoader> model_loader;
    engine::Write<engine::Assets<ObjectMaterial>> object_materials;
    engine::Write<engine::Assets<ParticleMaterial>> particle_materials;
    engine::Write<engine::Assets<EffectMeshMaterial>> effect_mesh_materials;
    engine::Write<engine::Assets<engine::SkinnedMeshInverseBindposes>> inverse_bindposes;
    engine::Write<RandomSource> random;

    // The builder's context over `commands`; marks the four stores changed.
    [[nodiscard]] ModelSpawnContext context(engine::Commands& commands) {
        return ModelSpawnContext{commands,
                                 *asset_server,
                                 *object_materials,
                                 *particle_materials,
                                 *effect_mesh_materials,
                                 *inverse_bindposes,
                                 random.write_silently().engine};
    }
};

// Writes `value` into the entity's existing component (marking it changed) or queues its insertion.
template <class T>
void store_or_insert(engine::Commands& commands, engine::Entity entity, engine::Tracked<T>& existing, T value) {
    if (existing) {
        *existing = std::move(value);
    } else {
        commands.entity(entity).insert(std::move(value));
    }
}

} // namespace vosk_client
