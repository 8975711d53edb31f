#pragma once

// The rules behind every name tag, free of the ECS so that the tag systems and their tests share
// them: what kind of tag an entity gets, the colour of its name, the sections its text is laid out
// in, what a tag shows by default, whether a health bar may be shown, and how full the bar is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/gui/gui_types.hpp"
#include "src/components/name_tag.hpp"
#include "src/components/party.hpp"
#include "src/resources/interface_config.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

// NPCs of this type index are townsfolk whatever their team: no health bar, NPC colours.
inline constexpr std::uint16_t name_tag_townsfolk_type_index = 999;
// Team 1 is the players' side: its NPCs are friendly.
inline constexpr std::uint32_t name_tag_friendly_team = 1;

// What the colour rules need to know of the local player.
struct NameTagPlayer {
    std::optional<vosk_game_common::Team> team;
    std::optional<vosk_game_common::Level> level;
};

// Character without `Npc`; with it, Npc for team 1 or a townsfolk record, Monster otherwise.
[[nodiscard]] NameTagType name_tag_type_of(bool has_npc, const vosk_game_common::Team* team,
                                           const vosk_data::NpcData* npc_data) noexcept;

// The colour of a monster's name by the player's level minus the monster's.
[[nodiscard]] engine::Color32 name_tag_level_color(std::int64_t level_difference) noexcept;

// The name colour of a Character or Monster tag (an Npc tag is coloured by its sections).
[[nodiscard]] engine::Color32 name_tag_color(NameTagType type, const vosk_game_common::Team* owner_team,
                                             const vosk_game_common::Level* owner_level,
                                             const std::optional<NameTagPlayer>& player) noexcept;

struct NameTagSection {
    std::string text;
    engine::Color32 color;
};

// The sections a name is laid out in. An NPC name "[Title] Name" gives the title (with its bracket
// and a line break) over the personal name; any other name is one section. Line breaks from the
// server become spaces, so a tag never holds more than the two lines it has room for.
[[nodiscard]] std::vector<NameTagSection> name_tag_sections(NameTagType type, std::string_view name,
                                                            const vosk_game_common::Team* owner_team,
                                                            const vosk_game_common::Level* owner_level,
                                                            const std::optional<NameTagPlayer>& player);

// The rectangle tint of a section colour: each channel / 255, alpha 1.
[[nodiscard]] engine::Vec4 name_tag_rect_color(engine::Color32 color) noexcept;

// Whether a tag root shows while neither hovered nor selected.
[[nodiscard]] bool name_tag_shown_by_default(NameTagType type, bool owner_is_player,
                                             const NameTagSettings& settings) noexcept;

// Whether one part of a tag may show: parts other than the health bar take `default_shown`; the
// player's own bar always shows; a character's bar shows only for an online party member, and only
// with `party_hp_gauge`; a monster's bar takes `default_shown`.
struct NameTagBarQuestion {
    bool is_healthbar = false;
    bool owner_is_player = false;
    NameTagType type = NameTagType::Character;
    const PartyInfo* party = nullptr; // the player's; null without a player or a party
    std::optional<vosk_game_common::ClientEntityId> owner_id;
    bool party_hp_gauge = true;
};
[[nodiscard]] bool can_show_full_name_tag(const NameTagBarQuestion& q, bool default_shown) noexcept;

// How full a health bar is: hp over the current maximum, 0 for a maximum of 0 or less, at most 1.
[[nodiscard]] float name_tag_healthbar_ratio(std::int32_t hp, const vosk_game_common::AbilityValues& values) noexcept;

} // namespace vosk_client
