#pragma once

// The click-to-move marker: every `Show` replaces the marker shown (effect file 296 placed at the
// point, kept until removed), every `Hide` removes it. At most one marker exists.

#include <optional>

#include "engine/app/events.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "src/core/random_source.hpp"
#include "src/events/move_destination_effect_event.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/particle_material.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/vfs_resource.hpp"

namespace vosk_client {

inline constexpr std::uint16_t move_destination_effect_file = 296;

struct MoveDestinationEffectSystemState {
    std::optional<engine::Entity> effect_entity;
};

// What spawning the marker needs; fetched as one parameter.
struct MoveDestinationEffectResources {
    using system_params =
        engine::ParamList<engine::MaybeRead<GameData>, engine::MaybeRead<VfsResource>,
                          engine::Read<engine::AssetServer>, engine::Write<engine::Assets<ParticleMaterial>>,
                          engine::Write<engine::Assets<EffectMeshMaterial>>, engine::Write<RandomSource>>;
    engine::MaybeRead<GameData> game_data;
    engine::MaybeRead<VfsResource> vfs;
    engine::Read<engine::AssetServer> asset_server;
    engine::Write<engine::Assets<ParticleMaterial>> particle_materials;
    engine::Write<engine::Assets<EffectMeshMaterial>> effect_mesh_materials;
    engine::Write<RandomSource> random;
};

void move_destination_effect_system(engine::Commands commands, engine::EventIn<MoveDestinationEffectEvent> events,
                                    engine::Persistent<MoveDestinationEffectSystemState> state,
                                    MoveDestinationEffectResources resources,
                                    engine::Query<engine::Data<engine::Entity>> entities);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::move_destination_effect_system)
