/*
 * Describes a party member as one of two records, online with live stats or offline with just an
 * id and a name, and the party's two sharing rules as enums with name tables. PartyMemberInfo
 * wraps the records in a variant, so a reader picks the alternative before it reads a field. The
 * enum_names overloads hand out the name table that belongs to an enum's type.
 */
#pragma once

// A party member as the server reports it, and the party's sharing rules. Plain values.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "vosk-data/src/enum_names.hpp"
#include "vosk-game-common/src/active_status_effect.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"

namespace vosk_game_common {

struct PartyMemberInfoOnline {
    std::uint32_t character_id = 0;
    std::string name;
    ClientEntityId entity_id;
    HealthPoints health_points;
    StatusEffectTable status_effects{};
    std::int32_t max_health = 0;
    std::int32_t concentration = 0;
    std::int32_t health_recovery = 0;
    std::int32_t mana_recovery = 0;
    Stamina stamina;
    friend bool operator==(const PartyMemberInfoOnline&, const PartyMemberInfoOnline&) = default;
};

struct PartyMemberInfoOffline {
    std::uint32_t character_id = 0;
    std::string name;
    friend bool operator==(const PartyMemberInfoOffline&, const PartyMemberInfoOffline&) = default;
};

// Online comes first, so a default-built value is an online member with id 0. Two values holding
// different alternatives compare unequal even when id and name agree.
struct PartyMemberInfo {
    std::variant<PartyMemberInfoOnline, PartyMemberInfoOffline> value;
    friend bool operator==(const PartyMemberInfo&, const PartyMemberInfo&) = default;
};

// Enumerators and names share one order: AcquisitionOrder is 1 and its name is entry 1. A new rule
// needs its name at the same position.
enum class PartyItemSharing : std::uint8_t { EqualLootDistribution, AcquisitionOrder };
inline constexpr std::array<std::string_view, 2> party_item_sharing_names = {"EqualLootDistribution",
                                                                             "AcquisitionOrder"};
// The argument only picks the overload and its value is not read. The span views a static array,
// so it does not dangle.
constexpr std::span<const std::string_view> enum_names(PartyItemSharing) noexcept {
    return party_item_sharing_names;
}

enum class PartyXpSharing : std::uint8_t { EqualShare, DistributedByLevel };
inline constexpr std::array<std::string_view, 2> party_xp_sharing_names = {"EqualShare", "DistributedByLevel"};
constexpr std::span<const std::string_view> enum_names(PartyXpSharing) noexcept {
    return party_xp_sharing_names;
}

} // namespace vosk_game_common
