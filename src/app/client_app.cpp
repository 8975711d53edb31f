/*
 * Builds the complete client on an engine app without running it. Shared resources go in first,
 * then the engine's plugins, the client's own plugins, the network thread, the run mode's extra
 * set-up and finally the version checks and set ordering. The order carries meaning, because later
 * steps look up what earlier ones inserted. Settings reach the systems as resources copied out of
 * the configuration. A step that fails ends the assembly with an error and leaves the app partly
 * built.
 */
#include "src/app/client_app.hpp"

#include <utility>

#include <fmt/format.h>

#include "engine/app/diagnostics.hpp"
#include "engine/app/log_plugin.hpp"
#include "engine/asset/asset_plugin.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/gui/gui_plugin.hpp"
#include "engine/physics/components.hpp"
#include "engine/physics/physics_debug_render_plugin.hpp"
#include "engine/physics/physics_plugin.hpp"
#include "engine/render/components.hpp"
#include "engine/render/debug_lines.hpp"
#include "engine/standard/standard_material_plugin.hpp"
#include "engine/standard/standard_plugins.hpp"
#include "engine/window/window_plugin.hpp"
#include "src/app/client_plugins.hpp"
#include "src/app/game_window.hpp"
#include "src/asset_io/vfs_asset_io.hpp"
#include "src/core/system_sets.hpp"
#include "src/render/render_configuration.hpp"
#include "src/resources/auto_login.hpp"
#include "src/resources/gui_font_settings.hpp"
#include "src/resources/network_thread_codec_keys.hpp"
#include "src/resources/server_configuration.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/settings/keys_file.hpp"
#include "src/startup/data_sources.hpp"
#include "src/startup/network_thread_start.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

// The client's own targets; the GPU layer shows only its errors.
constexpr const char* log_filter = "engine::gpu=error,packets=debug,quest=trace,lua=debug,con=trace,animation=info";

// Adds the members not added yet, in order (a test app brings its own time and task pools).
void add_missing_plugins(engine::App& app, engine::PluginGroup group) {
    // A plugin already on the app keeps its own configuration: if a test brought its own window
    // plugin, the headless flag and window size prepared in the group are dropped with the skipped
    // entry. Each missing entry is moved into a group of one, so the app receives it exactly as
    // configured.
    for (engine::PluginEntry& entry : group.entries()) {
        if (!app.has_plugin(entry.type)) {
            engine::PluginGroup one;
            one.entries().push_back(std::move(entry));
            app.add_plugins(std::move(one));
        }
    }
}

// The `set` calls configure plugins of the standard group, while `add` appends the two diagnostics
// to it. Nothing touches the app until the group is handed to `add_missing_plugins`.
engine::PluginGroup default_plugins(const Config& config, const ClientAppSettings& settings) {
    engine::LogPlugin log;
    log.level = spdlog::level::info;
    log.filter = log_filter;
    engine::PluginGroup group =
        engine::StandardPlugins{}
            .set(engine::WindowPlugin({.primary_window = game_window(config.graphics), .headless = settings.headless}))
            .set(std::move(log))
            .set(engine::StandardMaterialPlugin({.prepass_enabled = false}));
    return std::move(group).add(engine::EntityCountDiagnosticsPlugin{}).add(engine::FrameTimeDiagnosticsPlugin{});
}

// The port becomes text here, so 29000 is stored as "29000". The account fills the preset
// credentials whether or not auto login is enabled.
void insert_settings_resources(engine::App& app, const Config& config) {
    app.insert_resource(RenderConfiguration{
        .passthrough_terrain_textures = config.graphics.passthrough_terrain_textures,
        .trail_effect_duration_multiplier = config.graphics.trail_effect_duration_multiplier,
    });
    app.insert_resource(ServerConfiguration{
        .ip = config.server.ip,
        .port = fmt::format("{}", config.server.port),
        .preset_username = config.account.username,
        .preset_password = config.account.password,
    });
    // The app keeps its own copy, so the caller's configuration need not outlive this call.
    app.insert_resource(Config(config));
}

// Being disabled is expressed by the absence of the `AutoLogin` resource, not by a flag inside it.
// When enabled, it uses the same account as the preset credentials.
void insert_auto_login(engine::App& app, const Config& config) {
    if (!config.auto_login.enabled) {
        return;
    }
    app.insert_resource(AutoLogin{
        .username = config.account.username,
        .password = config.account.password,
        .server_id = config.auto_login.server_id,
        .channel_id = config.auto_login.channel_id,
        .character_name = config.auto_login.character_name,
    });
}

} // namespace

// A missing setting and an unreadable file both give an empty result; only the second is logged,
// so the caller cannot tell them apart.
std::optional<KeysFile> load_client_keys(const Config& config) {
    if (!config.filesystem.keys_file) {
        return std::nullopt;
    }
    auto loaded = load_keys_file(*config.filesystem.keys_file);
    if (!loaded) {
        // Keyed archives and connections then fail with their own messages; plain archives work.
        vosk_core::logger("vosk_offline_client")
            .error("Failed to load keys file {}: {}", *config.filesystem.keys_file, loaded.error());
        return std::nullopt;
    }
    return std::move(*loaded);
}

vosk_core::Result<NetworkThreadHandle> build_client_app(engine::App& app, SharedFilesystem vfs, const KeysFile* keys,
                                                        const Config& config, AppState first_state,
                                                        RunClientOptions options, const ClientAppSettings& settings) {
    // The pointer is copied here and moved on the next line. Swapping the two would leave this
    // resource with a null filesystem.
    app.insert_resource(VfsResource{vfs});
    // Must come before the client plugins, since the animation plugin, for one, looks the server
    // up while building and registers its loaders only if it finds it.
    app.insert_resource(engine::AssetServer(std::make_shared<VfsAssetIo>(std::move(vfs))));

    app.insert_resource(engine::Msaa{.samples = 1});
    app.insert_resource(engine::ClearColor::from_srgb(0.7f, 0.9f, 1.0f, 1.0f));
    engine::DebugLines gizmos;
    gizmos.depth_bias = -0.1f;
    app.insert_resource(std::move(gizmos));

    add_missing_plugins(app, default_plugins(config, settings));

    // Bodies are not simulated, but the query side stays active.
    app.insert_resource(engine::PhysicsConfig{.simulation_active = false, .query_active = true});
    app.add_plugin(engine::GuiPlugin{});
    app.add_plugin(engine::PhysicsPlugin{});
    engine::PhysicsDebugRenderPlugin physics_debug;
    physics_debug.enabled = false; // the debug tools switch it on
    app.add_plugin(std::move(physics_debug));
    insert_settings_resources(app, config);
    // Headless runs draw nothing, so the Hangul setting is on only when there is a window.
    app.insert_resource(GuiFontSettings{.hangul = !settings.headless});
    insert_auto_login(app, config);
    app.add_state<AppState>(first_state);
    add_client_plugins(app, config, options);

    // From here on the local handle owns the hold on the network thread. Any later error return
    // destroys it, and success passes it to the caller, who must keep it.
    VOSK_TRY(auto network_thread, start_network_thread(app));
    // Null keys fall back to a default `KeysFile`, so the codec resource exists either way.
    app.insert_resource(PacketCodecKeysResource{packet_codec_keys(keys != nullptr ? *keys : KeysFile{})});

    // Runs before the version checks so that a run mode can insert its own `GameData`, which the
    // "custom" data version requires. Moving the callable to a local releases whatever it captured
    // as soon as it has run.
    if (options.extra_setup) {
        auto setup = std::move(options.extra_setup);
        setup(app);
    }

    VOSK_CHECK(register_version_systems(app, config.game));
    configure_client_sets(app);
    // Picks up a failure recorded on the app itself rather than returned by a call. It is checked
    // last so that it covers all the steps above.
    if (const auto& failure = app.failure()) {
        return std::unexpected(*failure);
    }
    return network_thread;
}

} // namespace vosk_client
