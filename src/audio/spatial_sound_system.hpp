#pragma once

// The systems of `SpatialSound` (last stage of the frame; the gain system runs first). Every frame
// the listener takes the 3D camera's rotation and stands at the player character (the camera
// when there is not exactly one); each sound is placed in the camera's direction at its distance
// from the listener, started once its source has loaded, refilled, and despawned when it is over
// or its source failed. A frame without exactly one 3D camera is skipped.

#include <optional>

#include "engine/app/time.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/asset/assets.hpp"
#include "engine/core/math.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/audio/audio_source.hpp"
#include "src/audio/sound_gain.hpp"
#include "src/audio/sound_mixer_context.hpp"
#include "src/audio/sound_radius.hpp"
#include "src/audio/spatial_sound.hpp"
#include "src/components/client_entity.hpp"

namespace vosk_client {

struct SpatialSoundMotion {
    engine::Vec3 position{0.0f};
    engine::Vec3 velocity{0.0f};
};

// Where a sound at `sound` is heard: in its direction from the camera (the camera's `forward`
// when it sits on the camera), at its distance from the listener, moving by the difference of
// both displacements over `dt` (still when `dt` is not positive).
[[nodiscard]] SpatialSoundMotion spatial_sound_motion(engine::Vec3 sound, engine::Vec3 camera, engine::Vec3 forward,
                                                      engine::Vec3 listener, engine::Vec3 sound_moved,
                                                      engine::Vec3 listener_moved, float dt) noexcept;

// The listener's position in the previous frame.
struct PreviousListenerPosition {
    std::optional<engine::Vec3> position;
};

using SpatialSoundQuery = engine::Query<engine::Data<engine::Entity, SpatialSound&, const engine::GlobalTransform&,
                                                     engine::Opt<const SoundRadius&>, engine::Opt<const SoundGain&>>>;

void spatial_sound_system(
    engine::Commands commands, engine::Write<SoundMixerContext> context,
    engine::Read<engine::Assets<AudioSource>> sources, engine::Read<engine::AssetServer> server,
    engine::Query<engine::Data<const engine::GlobalTransform&>, engine::With<engine::Camera3DTag>> cameras,
    engine::Query<engine::Data<const engine::GlobalTransform&>, engine::With<PlayerCharacter>> players,
    SpatialSoundQuery sounds, engine::Read<engine::Time> time, engine::Persistent<PreviousListenerPosition> previous);

void spatial_sound_gain_changed_system(
    engine::Query<engine::Data<SpatialSound&, const SoundGain&>, engine::Changed<SoundGain>> sounds);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::spatial_sound_gain_changed_system)
ENGINE_EXTERN_SYSTEM(vosk_client::spatial_sound_system)
