/*
 * Turns the world clock into a zone's state and progress, then applies the result.
 * zone_time_of_day does the arithmetic without side effects, and zone_time_system feeds it the
 * clock or the overwrite time held in ZoneTime. The result switches the night decorations if the
 * state differs from the stored one, is written back to ZoneTime, and finally drives
 * blend_zone_lighting. ZoneTime is thus both input and output, which fixes the order of these
 * steps.
 */
#include "src/systems/time_of_day/zone_time_system.hpp"

#include <algorithm>
#include <cmath>

namespace vosk_client {

namespace {

// At ten seconds a tick this is 86,400 seconds, one real day.
constexpr std::uint64_t ticks_per_world_day = 8640;

// std::clamp hands a NaN straight back, and a weight of 0/0 is one, so NaN is turned into 0 first.
float clamp_weight(float w) noexcept {
    return std::isnan(w) ? 0.0f : std::clamp(w, 0.0f, 1.0f);
}

float as_float(std::uint32_t v) noexcept {
    return static_cast<float>(v);
}

engine::Vec3 rgb(const vosk_data::SkyboxColor& c) noexcept {
    return engine::Vec3(c[0], c[1], c[2]);
}

engine::Vec3 mix(const vosk_data::SkyboxColor& from, const vosk_data::SkyboxColor& to, float t) noexcept {
    return rgb(from) + t * (rgb(to) - rgb(from));
}

constexpr std::size_t morning = 0;
constexpr std::size_t day = 1;
constexpr std::size_t evening = 2;
constexpr std::size_t night = 3;

} // namespace

std::optional<ZoneTimeOfDay> zone_time_of_day(const vosk_data::ZoneListEntry& zone, const WorldTime& world_time,
                                              std::optional<std::uint32_t> overwrite) noexcept {
    if (zone.day_cycle == 0) {
        return std::nullopt;
    }
    std::uint32_t time = 0;
    float f = 0.0f;
    if (overwrite) {
        time = *overwrite;
    } else {
        // The zone's cycle starts afresh with each world day, even if it does not divide it
        // evenly: with a day_cycle of 100, tick 8639 gives 39 and tick 8640 gives 0.
        time = static_cast<std::uint32_t>((world_time.ticks.get() % ticks_per_world_day) % zone.day_cycle);
        const auto since = world_time.since_last_tick.count();
        // Whole seconds and the remainder are converted apart. 4,500,000,000 ns become 4 + 0.5
        // seconds, and f is then 0.45 of a tick.
        const float seconds =
            static_cast<float>(since / 1'000'000'000) + static_cast<float>(since % 1'000'000'000) / 1e9f;
        f = seconds / 10.0f;
    }
    // Differences of unsigned values wrap, as the zone data's own arithmetic does; the weight is
    // clamped so that thresholds out of order cannot push the blends outside their colours.
    ZoneTimeOfDay out;
    out.time = time;
    // Night is the one state that runs across the end of the cycle, so it has two ranges. With a
    // cycle of 100, night at 80 and morning at 10, time 95 is 15 ticks into the night and time 5
    // is 5 + 100 - 80 = 25 ticks in. The night lasts 10 + 100 - 80 = 30 ticks, so time 5 with f =
    // 0.5 has a weight of 25.5 / 30 = 0.85.
    if (time >= zone.night_time || time < zone.morning_time) {
        const std::uint32_t elapsed =
            time >= zone.night_time ? time - zone.night_time : time + zone.day_cycle - zone.night_time;
        out.state = ZoneTimeState::Night;
        out.weight = (f + as_float(elapsed)) / as_float(zone.morning_time + zone.day_cycle - zone.night_time);
    } else if (time >= zone.evening_time) {
        // The thresholds are tested from the latest down, so each branch may take for granted that
        // the later states are ruled out; morning is what remains.
        out.state = ZoneTimeState::Evening;
        out.weight = (f + as_float(time - zone.evening_time)) / as_float(zone.night_time - zone.evening_time);
    } else if (time >= zone.day_time) {
        out.state = ZoneTimeState::Day;
        out.weight = (f + as_float(time - zone.day_time)) / as_float(zone.evening_time - zone.day_time);
    } else {
        out.state = ZoneTimeState::Morning;
        out.weight = (f + as_float(time - zone.morning_time)) / as_float(zone.day_time - zone.morning_time);
    }
    out.weight = clamp_weight(out.weight);
    return out;
}

void blend_zone_lighting(ZoneLighting& lighting, const vosk_data::SkyboxData& sky, ZoneTimeState state,
                         float weight) noexcept {
    const float w = clamp_weight(weight);
    // These defaults are the full day look, which is why the Day case below changes nothing.
    std::size_t from = day;
    std::size_t to = day;
    float t = 0.0f;
    float fog = 200.0f / 255.0f;
    float density = 0.0018f;
    switch (state) {
    case ZoneTimeState::Day:
        break;
    case ZoneTimeState::Night:
        from = to = night;
        fog = 10.0f / 255.0f;
        density = 0.002f;
        break;
    case ZoneTimeState::Morning:
        // Morning runs in two halves, night to morning colours and then morning to day, each with
        // t going from 0 to 1. A weight of 0.25 gives t = 0.5 and a fog of about 0.216. The first
        // half ends at 0.392, where the second begins, so the fog does not jump; changing one
        // constant means changing its neighbour.
        if (w < 0.5f) {
            from = night;
            to = morning;
            t = 2.0f * w;
            fog = 0.039215688f + t * 0.3529412f;
            density = (1.0f - t) * 0.002f + t * 0.0022f;
        } else {
            from = morning;
            to = day;
            t = 2.0f * (w - 0.5f);
            fog = 0.39215687f + t * 0.39215687f;
            density = (1.0f - t) * 0.0022f + t * 0.0018f;
        }
        break;
    case ZoneTimeState::Evening:
        // The morning in reverse: a weight of 0.75 is halfway from evening to night. The ends meet
        // the fog and density of Day and Night, so the change of state does not show.
        if (w < 0.5f) {
            from = day;
            to = evening;
            t = 2.0f * w;
            fog = 0.78431374f - t * 0.39215687f;
            density = (1.0f - t) * 0.0018f + t * 0.0022f;
        } else {
            from = evening;
            to = night;
            t = 2.0f * (w - 0.5f);
            fog = 0.39215687f - t * 0.3529412f;
            density = (1.0f - t) * 0.0022f + t * 0.002f;
        }
        break;
    }
    lighting.map_ambient_color = mix(sky.map_ambient_color[from], sky.map_ambient_color[to], t);
    lighting.character_ambient_color = mix(sky.character_ambient_color[from], sky.character_ambient_color[to], t);
    lighting.character_diffuse_color = mix(sky.character_diffuse_color[from], sky.character_diffuse_color[to], t);
    // The fog is a grey, one value for all three channels, and does not come from the sky's data.
    lighting.fog_color = engine::Vec3(fog);
    lighting.fog_density = density;
}

void set_visible_recursive(bool visible, engine::Entity entity, VisibilityQuery& visibility, ChildrenQuery& children) {
    // An entity without a visibility of its own is passed over, but its children are still
    // visited.
    if (auto v = visibility.get_mut(entity)) {
        **v = visible ? engine::Visibility::Inherited : engine::Visibility::Hidden;
    }
    if (auto c = children.get(entity)) {
        for (const engine::Entity child : c->get()) {
            set_visible_recursive(visible, child, visibility, children);
        }
    }
}

void zone_time_system(engine::MaybeWrite<ZoneLighting> lighting, engine::MaybeRead<CurrentZone> current_zone,
                      engine::MaybeRead<GameData> game_data, engine::Read<WorldTime> world_time,
                      engine::Write<ZoneTime> zone_time,
                      engine::Query<engine::Data<engine::Entity>, engine::With<NightTimeEffect>> night_effects,
                      VisibilityQuery visibility, ChildrenQuery children) {
    if (!current_zone || !game_data || !game_data->zone_list) {
        return;
    }
    const vosk_data::ZoneListEntry* zone = game_data->zone_list->get_zone(current_zone->id);
    if (zone == nullptr) {
        return;
    }
    const ZoneTime& stored = zone_time.get();
    const auto now =
        zone_time_of_day(*zone, *world_time, stored.overwrite ? std::optional(stored.overwrite_time) : std::nullopt);
    if (!now) {
        return;
    }
    // Has to come before out.state is written, or the states would always match and the
    // decorations would never switch. The walk through their children is done only on a change.
    if (now->state != stored.state) {
        const bool night_shown = now->state == ZoneTimeState::Evening || now->state == ZoneTimeState::Night;
        for (const engine::Entity effect : night_effects) {
            set_visible_recursive(night_shown, effect, visibility, children);
        }
    }
    ZoneTime& out = *zone_time;
    // Stored ahead of the lighting checks, so a zone without a sky still has its time of day kept
    // up to date.
    out.state = now->state;
    out.state_percent_complete = now->weight;
    out.time = now->time;

    if (!lighting || !zone->skybox_id || !game_data->skybox_database) {
        return;
    }
    if (const vosk_data::SkyboxData* sky = game_data->skybox_database->get_skybox(*zone->skybox_id)) {
        blend_zone_lighting(*lighting, *sky, now->state, now->weight);
    }
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::zone_time_system)
