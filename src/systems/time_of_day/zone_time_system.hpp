#pragma once

// The zone's time of day from the world clock: its state (morning, day, evening, night) and how far
// that state has gone, the zone's lighting and fog blended between the states' colours, and the
// night-only decorations shown in the evening and at night and hidden otherwise. A zone without an
// entry, or whose day cycle is 0, keeps the last time of day; a zone without a sky keeps its
// lighting.

#include <cstdint>
#include <optional>

#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/transform/visibility.hpp"
#include "src/components/effect.hpp"
#include "src/core/zone_time.hpp"
#include "src/render/zone_lighting.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/world_time.hpp"
#include "src/zone_loader/current_zone.hpp"

namespace vosk_client {

struct ZoneTimeOfDay {
    ZoneTimeState state = ZoneTimeState::Morning;
    float weight = 0.0f; // clamped to [0, 1]
    std::uint32_t time = 0;
    friend bool operator==(const ZoneTimeOfDay&, const ZoneTimeOfDay&) = default;
};

// The time of day for a zone's day cycle; none for a day cycle of 0. With `overwrite`, its time
// stands in for the clock and the tick fraction is 0.
[[nodiscard]] std::optional<ZoneTimeOfDay> zone_time_of_day(const vosk_data::ZoneListEntry& zone,
                                                            const WorldTime& world_time,
                                                            std::optional<std::uint32_t> overwrite) noexcept;

// Writes the sky's colours for `time`, and the fog colour and density, into `lighting`.
void blend_zone_lighting(ZoneLighting& lighting, const vosk_data::SkyboxData& sky, ZoneTimeState state,
                         float weight) noexcept;

using VisibilityQuery = engine::Query<engine::Data<engine::Visibility&>>;
using ChildrenQuery = engine::Query<engine::Data<const engine::Children&>>;

// Shows (inherited) or hides `entity` and all its descendants, depth first.
void set_visible_recursive(bool visible, engine::Entity entity, VisibilityQuery& visibility, ChildrenQuery& children);

void zone_time_system(engine::MaybeWrite<ZoneLighting> lighting, engine::MaybeRead<CurrentZone> current_zone,
                      engine::MaybeRead<GameData> game_data, engine::Read<WorldTime> world_time,
                      engine::Write<ZoneTime> zone_time,
                      engine::Query<engine::Data<engine::Entity>, engine::With<NightTimeEffect>> night_effects,
                      VisibilityQuery visibility, ChildrenQuery children);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::zone_time_system)
