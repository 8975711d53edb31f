/*
 * Runs the client's zone loading and rendering inside a test app, with or without a GPU. `create`
 * wires up assets, plugins, loaders, events and clock and runs a first frame; `load_zone` then
 * sends a load event and steps frames until the zone is announced and, with a renderer, until no
 * item is skipped. Camera and time setters write straight into the world, so their effect shows
 * only in pixels drawn by a later `frame`. Without a render device, `pixels` and `stats` return
 * empty results.
 */
#include "testing/render/zone_render_app.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/asset/asset_plugin.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "src/asset_io/vfs_asset_io.hpp"
#include "src/audio/ogg_audio_source.hpp"
#include "src/audio/wav_loader.hpp"
#include "src/core/random_source.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/zone_event.hpp"
#include "src/mesh_asset/zms_asset_loader.hpp"
#include "src/mesh_asset/zms_material_num_faces.hpp"
#include "src/mesh_asset/zms_no_skin_asset_loader.hpp"
#include "src/motion_asset/zmo_asset_loader.hpp"
#include "src/render/effect_mesh_material.hpp"
#include "src/render/particle_material.hpp"
#include "src/render/vosk_render_plugin.hpp"
#include "src/resources/debug_inspector.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/resources/world_time.hpp"
#include "src/startup/load_game_data_zarn.hpp"
#include "src/systems/time_of_day/world_time_system.hpp"
#include "src/systems/time_of_day/zone_time_system.hpp"
#include "src/zone_loader/zone_loader_asset.hpp"
#include "src/zone_loader/zone_loader_system.hpp"
#include "testing/files/png_writer.hpp"

namespace vosk_testing_render {

namespace {

using vosk_client::ZoneEvent;

// Ids of the zones announced so far, in order of arrival; `load_zone` polls it to learn that
// loading is done.
struct AnnouncedZones {
    std::vector<std::uint16_t> zones;
};

void record_zone_events(engine::EventIn<ZoneEvent> events, engine::Write<AnnouncedZones> log) {
    for (const ZoneEvent& e : events.read()) {
        log->zones.push_back(e.id.get());
    }
}

// The zone's clock runs only while a test has set an overwrite time; otherwise the time of day
// stays as the test set it.
bool zone_clock_set(engine::Read<vosk_client::ZoneTime> time) {
    return time->overwrite;
}

// World time advances first and zone time is derived after it, so a running zone clock works from
// the current frame's ticks.
void add_zone_clock(engine::App& app) {
    app.insert_resource(vosk_client::WorldTime(vosk_data::WorldTicks(0), std::chrono::nanoseconds{0}));
    app.add_systems(engine::Update, engine::system<&vosk_client::world_time_system>());
    app.add_systems(engine::Update, engine::system<&vosk_client::zone_time_system>()
                                        .after(&vosk_client::world_time_system)
                                        .run_if(engine::condition<&zone_clock_set>()));
}

// Needs the AssetServer resource to be in the world already, because the loaders are registered on
// it here.
void add_zone_loading(engine::App& app) {
    engine::init_asset<vosk_client::ZmsMaterialNumFaces>(app);
    engine::init_asset<vosk_client::ZoneLoaderAsset>(app);
    const auto& server = *app.world().resource<engine::AssetServer>();
    server.add_loader(std::make_shared<vosk_client::ZmsAssetLoader>());
    server.add_loader(std::make_shared<vosk_client::ZmsNoSkinAssetLoader>());
    // What zone objects request: object, particle and effect-mesh materials, motions and sounds.
    engine::init_asset<vosk_client::ParticleMaterial>(app);
    engine::init_asset<vosk_client::EffectMeshMaterial>(app);
    engine::init_asset<vosk_client::ZmoAsset>(app);
    engine::init_asset<vosk_client::AudioSource>(app);
    server.add_loader(std::make_shared<vosk_client::ZmoAssetLoader>());
    server.add_loader(std::make_shared<vosk_client::ZmoTextureAssetLoader>());
    server.add_loader(std::make_shared<vosk_client::WavLoader>());
    server.add_loader(std::make_shared<vosk_client::OggLoader>());
    app.init_resource<vosk_client::DebugInspector>();
    app.init_resource<AnnouncedZones>();
    // A fixed seed, so that random choices repeat from run to run.
    app.insert_resource(vosk_client::RandomSource(4));
    app.add_event<vosk_client::LoadZoneEvent>();
    app.add_event<ZoneEvent>();
    app.add_systems(engine::Update, engine::system<&vosk_client::zone_loader_system>());
    // Placed in PostUpdate, after the loader's Update stage, so an event sent there can be
    // recorded in the same frame.
    app.add_systems(engine::PostUpdate, engine::system<&record_zone_events>());
}

} // namespace

vosk_core::Result<std::unique_ptr<ZoneRenderApp>>
ZoneRenderApp::create(std::shared_ptr<const vosk_file_readers::VirtualFilesystem> vfs, std::uint32_t width,
                      std::uint32_t height, bool gpu) {
    std::unique_ptr<ZoneRenderApp> out(new ZoneRenderApp());
    out->width_ = width;
    out->height_ = height;
    out->app_ = std::make_unique<engine::TestApp>();
    engine::TestApp& app = *out->app_;
    // The asset IO takes a copy of `vfs` before the next line moves it away; in the other order it
    // would get a null pointer.
    app.insert_resource(engine::AssetServer(std::make_shared<vosk_client::VfsAssetIo>(vfs)));
    app.insert_resource(vosk_client::VfsResource{std::move(vfs)});
    app.add_plugin(engine::AssetPlugin{});
    app.add_plugin(engine::TransformPlugin{});
    app.add_plugin(engine::VisibilityPlugin{});
    engine::RenderPlugin render;
    // Without `gpu` no context factory is set; the code below treats a missing RenderDevice as the
    // headless case.
    if (gpu) {
        render.context = [] { return engine::gpu::create_surfaceless_context(); };
    }
    render.settings = engine::Renderer::Settings{width, height, 1, 2048};
    app.add_plugin(std::move(render));
    app.add_plugin(vosk_client::VoskRenderPlugin{});
    // Midday until a test sets another time of day.
    app.insert_resource(vosk_client::ZoneTime{vosk_client::ZoneTimeState::Day});
    add_zone_loading(app);
    add_zone_clock(app);
    app.add_systems(engine::Startup, engine::system<&vosk_client::load_game_data_zarn>());
    app.finish();
    // `finish` is not asked for a result; a failure during set-up is read from the app and
    // returned before anything is spawned.
    if (app.failure()) {
        return std::unexpected(*app.failure());
    }
    engine::Projection projection;
    projection.value =
        engine::PerspectiveProjection{1.0f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 5000.0f};
    out->camera_ = app.world().spawn(engine::Camera{}, engine::Camera3DTag{}, projection, engine::Transform{},
                                     engine::GlobalTransform{});
    VOSK_CHECK(out->frame());
    return out;
}

// Loads a zone in two waits, each with its own budget of `max_frames`, so a call may step up to
// about twice that many frames. The error's context tells which wait ran out.
vosk_core::Result<void> ZoneRenderApp::load_zone(std::uint16_t zone, std::size_t max_frames) {
    app_->world().resource_mut<engine::Events<vosk_client::LoadZoneEvent>>()->send(
        vosk_client::LoadZoneEvent{vosk_data::ZoneId(zone), true});
    auto announced = app_->run_until(
        [](engine::TestApp& a) { return !a.world().resource<AnnouncedZones>()->zones.empty(); }, max_frames);
    if (!announced) {
        return std::unexpected(announced.error().context(fmt::format("zone {} was not announced", zone)));
    }
    if (app_->world().resource<engine::RenderDevice>() == nullptr) {
        return {}; // headless: nothing to prepare
    }
    // Announcement alone is not enough for a picture: items whose materials are not ready are
    // skipped by the renderer, so frames are stepped until the count is zero.
    auto ready = app_->run_until([this](engine::TestApp&) { return stats().skipped_items == 0; }, max_frames);
    if (!ready) {
        return std::unexpected(ready.error().context("the zone's materials never became ready"));
    }
    return {};
}

// `look_at` must differ from `position`, or the direction has no length to normalise.
void ZoneRenderApp::set_camera(const ZoneCamera& camera) {
    const engine::Vec3 forward = glm::normalize(camera.look_at - camera.position);
    // Looking almost straight up or down, the usual up vector is parallel to the view and gives no
    // valid rotation. For forward (0, -1, 0) the test sees 1 > 0.999 and takes -Z as up instead.
    const engine::Vec3 up = std::abs(forward.y) > 0.999f ? engine::Vec3(0, 0, -1) : engine::Vec3(0, 1, 0);
    auto* transform = app_->world().get_mut<engine::Transform>(camera_);
    *transform = engine::Transform{camera.position, glm::quatLookAtRH(forward, up), engine::Vec3(1.0f)};
    auto* projection = app_->world().get_mut<engine::Projection>(camera_);
    // `create` gave this camera a perspective projection; with any other kind `std::get` would
    // throw.
    std::get<engine::PerspectiveProjection>(projection->value).fov_y = camera.fov_y;
}

// Replaces the whole resource, including `overwrite`, which decides whether the zone clock runs in
// later frames.
void ZoneRenderApp::set_time(const vosk_client::ZoneTime& time) {
    *app_->world().resource_mut<vosk_client::ZoneTime>() = time;
}

vosk_core::Result<void> ZoneRenderApp::frame() {
    // A fixed step of one sixtieth of a second, independent of how long the frame really takes.
    if (auto r = app_->step(1.0 / 60.0); !r) {
        return std::unexpected(r.error());
    }
    return {};
}

std::vector<std::uint8_t> ZoneRenderApp::pixels() const {
    const auto* device = app_->world().resource<engine::RenderDevice>();
    return device != nullptr ? device->renderer->main_target().read_rgba8() : std::vector<std::uint8_t>{};
}

const engine::RendererStats& ZoneRenderApp::stats() const {
    // Static because the function returns a reference, which must stay valid after the call. Its
    // default values stand for a renderer that has drawn nothing.
    static const engine::RendererStats headless;
    const auto* device = app_->world().resource<engine::RenderDevice>();
    return device != nullptr ? device->renderer->stats() : headless;
}

} // namespace vosk_testing_render
