/*
 * Checks that an EFT file can be read and then marks an entity as the root of that effect. The
 * parsed contents are dropped, so the read serves only to decide between an entity and none.
 */
#include "src/effect_loader.hpp"

#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/effect.hpp"
#include "vosk-file-readers/src/eft.hpp"

namespace vosk_client {

// Stand-in: reads the file and spawns the effect root; its particle systems and meshes come with
// effect spawning.
std::optional<engine::Entity> spawn_effect(const vosk_file_readers::VirtualFilesystem& vfs, engine::Commands& commands,
                                           const engine::AssetServer& /*asset_server*/,
                                           engine::Assets<ParticleMaterial>& /*particle_materials*/,
                                           engine::Assets<EffectMeshMaterial>& /*effect_mesh_materials*/,
                                           std::string_view path, bool manual_despawn,
                                           std::optional<engine::Entity> entity) {
    // Comes before any command, so a failed read leaves the world and the given entity untouched.
    if (!vfs.read_file<vosk_file_readers::EftFile>(vosk_file_readers::VfsPath(path))) {
        return std::nullopt;
    }
    // An existing entity gets only `Effect`; the transform and visibility components go to new
    // roots alone.
    if (entity) {
        commands.entity(*entity).insert(Effect{manual_despawn});
        return entity;
    }
    return commands
        .spawn(Effect{manual_despawn}, engine::Transform(), engine::GlobalTransform(), engine::Visibility::Inherited,
               engine::ComputedVisibility{})
        .id();
}

} // namespace vosk_client
