#pragma once

// Turns the sound flags of motion frames into one-shot positional sounds: footsteps by the ground
// under the feet, vehicle leg noises at the vehicle's dummy bones, weapon swings, hits and shots by
// weapon, target and ammunition, and skill sounds. Anything missing silently drops that sound.

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/animation/animation_frame_event.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/components/model_support.hpp"
#include "src/systems/sounds/sound_spawn.hpp"
#include "src/zone_loader/current_zone.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

using AnimationSoundEventQuery = engine::Query<
    engine::Data<const Command&, engine::Opt<const vosk_game_common::MoveMode&>, const engine::GlobalTransform&,
                 const engine::SkinnedMesh&, const DummyBoneOffset&, engine::Opt<const vosk_game_common::Equipment&>,
                 engine::Opt<const vosk_game_common::Npc&>, engine::Opt<const PlayerCharacter&>>>;
using AnimationSoundTargetQuery =
    engine::Query<engine::Data<const engine::GlobalTransform&, engine::Opt<const vosk_game_common::Npc&>,
                               engine::Opt<const PlayerCharacter&>>>;

// The sound a footstep on the terrain tile `tile` of the zone with footstep column `column` plays;
// none when the grid has no defined sound there.
[[nodiscard]] std::optional<vosk_data::SoundId> footstep_sound_on_tile(const vosk_data::SoundDatabase& sounds,
                                                                       std::uint32_t tile, std::uint32_t column);

// The sound of footsteps off the terrain (on buildings and bridges) and where no zone is loaded.
inline constexpr std::uint16_t default_footstep_sound_id = 653;

void animation_sound_system(engine::Commands commands, engine::EventIn<AnimationFrameEvent> frames,
                            EntitySoundResources resources, engine::MaybeRead<CurrentZone> current_zone,
                            engine::Read<engine::Assets<ZoneLoaderAsset>> zones, AnimationSoundEventQuery entities,
                            AnimationSoundTargetQuery targets,
                            engine::Query<engine::Data<const engine::GlobalTransform&>> transforms);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::animation_sound_system)
