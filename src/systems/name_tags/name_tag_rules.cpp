/*
 * Turns the state of a tag's owner and of the local player into display decisions, using functions
 * that keep no state between calls. The tag type is the input most rules branch on. The section
 * rule asks the colour rule for characters and monsters, and that one asks the level bands for
 * monsters, while NPC names are split and coloured on their own. A missing team, level, party or
 * player leads to a fallback, not an error.
 */
#include "src/systems/name_tags/name_tag_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vosk_client {

namespace {

namespace vgc = vosk_game_common;

constexpr engine::Color32 white{255, 255, 255, 255};
constexpr engine::Color32 red{255, 0, 0, 255};
constexpr engine::Color32 green{0, 255, 0, 255};
constexpr engine::Color32 npc_title{255, 206, 174, 255};
constexpr engine::Color32 npc_personal_name{231, 255, 174, 255};

struct LevelBand {
    std::int64_t below; // first band whose bound the difference is under
    engine::Color32 color;
};
// Must stay in ascending order, since the first match wins. A difference of 0 passes the first
// four bounds and lands in the band below 4, which covers -3 to 3; 22 and above match no band and
// get `far_below`.
constexpr std::array<LevelBand, 8> level_bands{{
    {-22, {224, 149, 255, 255}},
    {-15, {255, 136, 200, 255}},
    {-9, {255, 113, 107, 255}},
    {-3, {255, 166, 107, 255}},
    {4, {255, 228, 122, 255}},
    {9, {150, 255, 122, 255}},
    {15, {137, 243, 255, 255}},
    {22, {202, 243, 255, 255}},
}};
constexpr engine::Color32 far_below{217, 217, 217, 255};

std::string_view trim(std::string_view s) noexcept {
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(space);
    // Text of nothing but whitespace has to leave here, as `substr` would throw on a start of
    // `npos`.
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Replaces one character by one, so "\r\n" becomes two spaces and the length stays the same.
std::string without_line_breaks(std::string_view s) {
    std::string out(s);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return out;
}

} // namespace

NameTagType name_tag_type_of(bool has_npc, const vgc::Team* team, const vosk_data::NpcData* npc_data) noexcept {
    if (!has_npc) {
        return NameTagType::Character;
    }
    // A null team or record just fails its own test, so an NPC with neither counts as a monster.
    const bool friendly = team != nullptr && team->id == name_tag_friendly_team;
    const bool townsfolk = npc_data != nullptr && npc_data->marker == name_tag_townsfolk_type_index;
    return friendly || townsfolk ? NameTagType::Npc : NameTagType::Monster;
}

engine::Color32 name_tag_level_color(std::int64_t level_difference) noexcept {
    for (const LevelBand& band : level_bands) {
        if (level_difference < band.below) {
            return band.color;
        }
    }
    return far_below;
}

engine::Color32 name_tag_color(NameTagType type, const vgc::Team* owner_team, const vgc::Level* owner_level,
                               const std::optional<NameTagPlayer>& player) noexcept {
    switch (type) {
    case NameTagType::Character:
        // An owner without a team is white, but a player without a team sees every owner that has
        // one in red.
        if (owner_team == nullptr || (player && player->team && player->team->id == owner_team->id)) {
            return white;
        }
        return red;
    case NameTagType::Monster: {
        if (owner_team != nullptr && owner_team->id == name_tag_friendly_team) {
            return green;
        }
        // A missing level counts as 1 on either side. Player 10 against monster 15 gives -5, which
        // falls in the band below -3.
        const std::int64_t player_level = player && player->level ? player->level->level : 1;
        const std::int64_t level = owner_level != nullptr ? owner_level->level : 1;
        return name_tag_level_color(player_level - level);
    }
    case NameTagType::Npc:
        break;
    }
    return green;
}

std::vector<NameTagSection> name_tag_sections(NameTagType type, std::string_view name, const vgc::Team* owner_team,
                                              const vgc::Level* owner_level,
                                              const std::optional<NameTagPlayer>& player) {
    const std::string text = without_line_breaks(name);
    if (type != NameTagType::Npc) {
        return {{text, name_tag_color(type, owner_team, owner_level, player)}};
    }
    // Only the first closing bracket splits the name; a name without one stays a single green
    // section.
    const auto bracket = text.find(']');
    if (bracket == std::string::npos) {
        return {{text, green}};
    }
    const std::string_view view(text);
    // "[Smith] Ann" becomes "[Smith]" with a line break, then "Ann". The bracket is cut off before
    // trimming and put back afterwards, so spaces in front of it vanish.
    std::string title(trim(view.substr(0, bracket)));
    title += "]\n";
    return {{std::move(title), npc_title}, {std::string(trim(view.substr(bracket + 1))), npc_personal_name}};
}

engine::Vec4 name_tag_rect_color(engine::Color32 color) noexcept {
    return {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
            static_cast<float>(color.b) / 255.0f, 1.0f};
}

bool name_tag_shown_by_default(NameTagType type, bool owner_is_player, const NameTagSettings& settings) noexcept {
    // The type's numeric value is the index, so `show_all` needs an entry for each type, in enum
    // order.
    return owner_is_player || settings.show_all[static_cast<std::size_t>(type)];
}

bool can_show_full_name_tag(const NameTagBarQuestion& q, bool default_shown) noexcept {
    if (!q.is_healthbar) {
        return default_shown;
    }
    // Tested before the type, so the player's own bar needs neither a party nor the gauge setting.
    if (q.owner_is_player) {
        return true;
    }
    if (q.type != NameTagType::Character) {
        return default_shown;
    }
    if (q.party == nullptr || !q.owner_id) {
        return false;
    }
    return q.party->contains_member(*q.owner_id) && q.party_hp_gauge;
}

float name_tag_healthbar_ratio(std::int32_t hp, const vgc::AbilityValues& values) noexcept {
    // Widened before adding, so two large 32-bit values cannot overflow.
    const std::int64_t max = std::int64_t{values.max_health} + std::int64_t{values.adjust.max_health};
    if (max <= 0) {
        return 0.0f;
    }
    const double ratio = static_cast<double>(hp) / static_cast<double>(max);
    // With a maximum of 80 + 20, 50 hp gives 0.5, 150 hp is cut to 1 and negative hp to 0.
    return std::isnan(ratio) ? 0.0f : static_cast<float>(std::clamp(ratio, 0.0, 1.0));
}

} // namespace vosk_client
