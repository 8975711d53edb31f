/*
 * Carries the zone's lighting and fog settings from the main world to the uniform buffer that lit
 * shaders read. Each frame one hook flattens the settings into shader-ready values, stores them in
 * the render world and, given a device, serialises them into the buffer; draws then only bind it.
 * Switched-off fog travels as neutral values rather than as flags. The sun and ambient light are
 * separate: they are spawned once at start-up and do not follow later changes to the zone settings
 * here.
 */
#include "src/render/zone_lighting.hpp"

#include <cstring>

#include "engine/app/app.hpp"
#include "engine/gpu/device.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_plugin.hpp"
#include "engine/transform/transform.hpp"
#include "src/render/shaders/zone_lighting_glsl.hpp"

namespace vosk_client {

namespace {

// Copies raw bytes without a bounds check, so offset + sizeof(T) must stay within the 112 bytes.
template <class T>
void put(std::array<std::uint8_t, zone_lighting_uniform_size>& out, std::size_t offset, const T& value) {
    std::memcpy(out.data() + offset, &value, sizeof(T));
}

engine::Vec4 with_w1(engine::Vec3 v) noexcept {
    return engine::Vec4(v, 1.0f);
}

} // namespace

// The offsets must match the GLSL block. Five vec4 fill bytes 0 to 79 and five floats bytes 80 to
// 99; the last 12 bytes stay zero and round the block up to a multiple of 16.
std::array<std::uint8_t, zone_lighting_uniform_size> ZoneLightingUniformData::to_bytes() const noexcept {
    std::array<std::uint8_t, zone_lighting_uniform_size> out{};
    put(out, 0, map_ambient_color);
    put(out, 16, character_ambient_color);
    put(out, 32, character_diffuse_color);
    put(out, 48, light_direction);
    put(out, 64, fog_color);
    put(out, 80, fog_density);
    put(out, 84, fog_min_density);
    put(out, 88, fog_max_density);
    put(out, 92, fog_alpha_range_start);
    put(out, 96, fog_alpha_range_end);
    return out;
}

ZoneLightingUniformData extract_zone_lighting(const ZoneLighting& l) noexcept {
    ZoneLightingUniformData out;
    out.map_ambient_color = with_w1(l.map_ambient_color);
    out.character_ambient_color = with_w1(l.character_ambient_color);
    out.character_diffuse_color = with_w1(l.character_diffuse_color);
    out.light_direction = with_w1(l.light_direction);
    out.fog_color = with_w1(l.fog_color);
    // When this is skipped the densities keep their zero defaults, including the maximum, so the
    // fog colour has no share.
    if (l.color_fog_enabled) {
        out.fog_density = l.fog_density;
        out.fog_min_density = l.fog_min_density;
        out.fog_max_density = l.fog_max_density;
    }
    // When this is skipped both ends stay at 1e11, far above any fog amount, so nothing fades out.
    if (l.alpha_fog_enabled) {
        out.fog_alpha_range_start = l.fog_alpha_weight_start;
        out.fog_alpha_range_end = l.fog_alpha_weight_end;
    }
    return out;
}

void set_zone_lighting_bind_group(engine::DrawContext& ctx, std::uint32_t group) {
    // Before the buffer exists nothing is bound, and the binding point keeps whatever it held.
    if (const auto* meta = ctx.world().resource<ZoneLightingUniformMeta>()) {
        ctx.state().bind_uniform(engine::gpu::uniform_binding_point(group, 0), meta->buffer.id(), 0,
                                 zone_lighting_uniform_size);
    }
}

void extract_and_prepare_zone_lighting(engine::World& main, engine::RenderWorld& render, engine::gpu::Device* device) {
    const ZoneLighting* lighting = main.resource<ZoneLighting>();
    // A missing resource falls back to the default settings, so the render world gets data every
    // frame.
    const ZoneLightingUniformData& data =
        render.insert_resource(extract_zone_lighting(lighting ? *lighting : ZoneLighting{}));
    if (device == nullptr) {
        return;
    }
    ZoneLightingUniformMeta* meta = render.resource_mut<ZoneLightingUniformMeta>();
    // First frame with a device: the GLSL chunk is registered and the buffer created together,
    // once; later frames only rewrite the contents.
    if (meta == nullptr) {
        device->shaders().add_include(shaders::zone_lighting_include, shaders::zone_lighting_glsl);
        meta =
            &render.insert_resource(ZoneLightingUniformMeta{engine::gpu::Buffer::create(zone_lighting_uniform_size)});
    }
    const auto bytes = data.to_bytes();
    meta->buffer.write(0, bytes.data(), bytes.size());
}

engine::Quat sun_rotation() noexcept {
    // Turns the local -z axis to about (-0.612, -0.707, 0.354), so the light shines downwards.
    // Change it together with the default light_direction, or shadows and shading will disagree.
    return engine::Quat(0.46193972f, -0.19134171f, 0.80010319f, 0.33141360f); // glm: (w, x, y, z)
}

void spawn_lights(engine::Commands commands) {
    engine::DirectionalLight light;
    light.color = engine::Vec4(1.0f);
    light.illuminance = 100000.0f;
    light.shadows_enabled = true;
    // Both biases shift the shadow comparison so that lit surfaces do not shadow themselves;
    // larger values detach shadows from their casters.
    light.shadow_depth_bias = 0.02f;
    light.shadow_normal_bias = 0.6f;
    // The directional-light system centres the cascade on the player every frame.
    commands.spawn(light, engine::ShadowCascade{}, engine::Transform::from_rotation(sun_rotation()),
                   engine::GlobalTransform{});
    commands.insert_resource(engine::AmbientLight{engine::Vec4(1.0f), 0.9f});
}

void ZoneLightingPlugin::build(engine::App& app) {
    app.register_type<ZoneLighting>();
    app.init_resource<ZoneLighting>();
    app.world().init_resource<engine::RenderHooks>().extract.emplace_back(&extract_and_prepare_zone_lighting);
    app.add_systems(engine::Startup, engine::system<&spawn_lights>());
}

} // namespace vosk_client

// Pairs with the ENGINE_EXTERN_SYSTEM declaration in the header.
ENGINE_INSTANTIATE_SYSTEM(vosk_client::spawn_lights)
