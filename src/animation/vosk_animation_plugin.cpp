/*
 * Sets up motion playback in an app: it registers the motion asset and its loaders, the components
 * that play motions, and the systems that advance them each post-update. The systems are tied to
 * the rest of the frame only through their shared set, which is ordered before transform
 * propagation.
 */
#include "src/animation/vosk_animation_plugin.hpp"

#include <memory>

#include "engine/app/app.hpp"
#include "engine/app/system_config.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/transform/propagate.hpp"
#include "src/animation/animation_systems.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"

namespace vosk_client {

void VoskAnimationPlugin::build(engine::App& app) {
    engine::init_asset<ZmoAsset>(app);
    app.register_type<ZmoAsset>();
    app.register_type<ZmoAssetAnimationTexture>();
    app.register_type<ZmoAssetBone>();
    // The server must already be a resource when this plugin is built. Without one both loaders
    // are skipped silently, while the types, the event and the systems are still registered.
    if (const auto* server = app.world().resource<engine::AssetServer>()) {
        server->add_loader(std::make_shared<ZmoAssetLoader>());
        server->add_loader(std::make_shared<ZmoTextureAssetLoader>());
    }
    app.add_event<AnimationFrameEvent>();
    app.register_type<AnimationState>();
    app.register_type<CameraAnimation>();
    app.register_type<MeshAnimation>();
    app.register_type<SkeletalAnimation>();
    app.register_type<TransformAnimation>();
    app.configure_sets(engine::PostUpdate,
                       engine::sets(VoskAnimationSystem::Animation).before(engine::TransformSet::Propagate));
    const auto in_set = VoskAnimationSystem::Animation;
    // The four systems have no order among themselves, so one that needs another's result must
    // state that explicitly.
    app.add_systems(engine::PostUpdate, engine::system<&skeletal_animation_system>().in_set(in_set));
    app.add_systems(engine::PostUpdate, engine::system<&mesh_animation_system>().in_set(in_set));
    app.add_systems(engine::PostUpdate, engine::system<&camera_animation_system>().in_set(in_set));
    app.add_systems(engine::PostUpdate, engine::system<&transform_animation_system>().in_set(in_set));
}

} // namespace vosk_client
