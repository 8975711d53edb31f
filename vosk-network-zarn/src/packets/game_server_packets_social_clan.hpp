#pragma once

// The game server's clan packet: one command whose first byte selects the kind. Plain values;
// stateless reader and writer, safe from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-data/src/clan_member_position.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/clan_values.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/messages/clan_mark.hpp"
#include "vosk-game-common/src/messages/clan_member_info.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClanCreateError;
using vosk_game_common::ClanMemberInfo;

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

inline constexpr std::size_t clan_skill_slot_count = 20;

struct PacketServerClanCommand {
    static constexpr std::uint16_t command = 0x7e0;

    // The player's own clan.
    struct ClanInfo {
        vosk_game_common::ClanUniqueId id;
        vosk_game_common::ClanMark mark;
        vosk_game_common::ClanLevel level;
        vosk_game_common::ClanPoints points;
        vosk_game_common::Money money;
        std::string name;
        // Empty when the packet carries none.
        std::string description;
        vosk_data::ClanMemberPosition position = vosk_data::ClanMemberPosition::Penalty;
        vosk_game_common::ClanPoints contribution;
        // The non-empty skill slots, in slot order; at most 20.
        std::vector<vosk_data::SkillId> skills;
        static void fields(auto& io, auto& r) {
            io("id", r.id.value, wire::narrow_nonzero<std::uint32_t>);
            io("mark", r.mark, wire::clan_mark_u32);
            io("level", r.level.value, wire::narrow_nonzero<std::uint8_t>);
            io("position", r.position, wire::clan_member_position_u8);
            io("points", r.points.value, wire::narrow<std::uint32_t>);
            io.ignored(wire::u32, std::uint32_t{0});
            io("money", r.money, wire::value_of(wire::i64));
            io.ignored(wire::u16, std::uint16_t{0});
            io("contribution", r.contribution.value, wire::narrow<std::uint32_t>);
            io("skills", r.skills, ClanSkills{});
            io("name", r.name, wire::null_terminated_utf8);
            io("description", r.description, wire::trailing_text);
        }
        friend bool operator==(const ClanInfo&, const ClanInfo&) = default;
    };
    struct ClanUpdateInfo {
        vosk_game_common::ClanUniqueId id;
        vosk_game_common::ClanMark mark;
        vosk_game_common::ClanLevel level;
        vosk_game_common::ClanPoints points;
        vosk_game_common::Money money;
        std::vector<vosk_data::SkillId> skills;
        static void fields(auto& io, auto& r) {
            io("id", r.id.value, wire::narrow_nonzero<std::uint32_t>);
            io("mark", r.mark, wire::clan_mark_u32);
            io("level", r.level.value, wire::narrow_nonzero<std::uint8_t>);
            io.ignored(wire::u8, std::uint8_t{0});
            io("points", r.points.value, wire::narrow<std::uint32_t>);
            io.ignored(wire::u32, std::uint32_t{0});
            io("money", r.money, wire::value_of(wire::i64));
            io.ignored(wire::u16, std::uint16_t{0});
            io.ignored(wire::u32, std::uint32_t{0});
            io("skills", r.skills, ClanSkills{});
        }
        friend bool operator==(const ClanUpdateInfo&, const ClanUpdateInfo&) = default;
    };
    // Another character's clan changed.
    struct CharacterUpdateClan {
        vosk_game_common::ClientEntityId client_entity_id;
        vosk_game_common::ClanUniqueId id;
        std::string name;
        vosk_game_common::ClanMark mark;
        vosk_game_common::ClanLevel level;
        vosk_data::ClanMemberPosition position = vosk_data::ClanMemberPosition::Penalty;
        static void fields(auto& io, auto& r) {
            io("client_entity_id", r.client_entity_id, wire::entity_id);
            io("id", r.id.value, wire::narrow_nonzero<std::uint32_t>);
            io("mark", r.mark, wire::clan_mark_u32);
            io("level", r.level.value, wire::narrow_nonzero<std::uint8_t>);
            io("position", r.position, wire::clan_member_position_u8);
            io("name", r.name, wire::null_terminated_utf8);
        }
        friend bool operator==(const CharacterUpdateClan&, const CharacterUpdateClan&) = default;
    };
    struct ClanMemberConnected {
        std::string name;
        // Never 0.
        std::size_t channel_id = 1;
        friend bool operator==(const ClanMemberConnected&, const ClanMemberConnected&) = default;
    };
    struct ClanMemberDisconnected {
        std::string name;
        friend bool operator==(const ClanMemberDisconnected&, const ClanMemberDisconnected&) = default;
    };
    struct ClanMemberList {
        std::vector<ClanMemberInfo> members;
        static void fields(auto& io, auto& r) {
            io.rest_while_readable("members", r.members, wire::described_flat([](auto& member_io, auto& member) {
                                       member_io("position", member.position, wire::clan_member_position_u8);
                                       member_io("channel_id", member.channel_id, OptionalChannel{});
                                       member_io("contribution", member.contribution.value,
                                                 wire::narrow<std::uint32_t>);
                                       member_io("level", member.level.level, wire::narrow<std::uint16_t>);
                                       member_io("job", member.job, wire::u16);
                                       member_io("name", member.name, wire::null_terminated_utf8);
                                   }));
        }
        friend bool operator==(const ClanMemberList&, const ClanMemberList&) = default;
    };

    std::variant<ClanInfo, ClanUpdateInfo, CharacterUpdateClan, ClanMemberConnected, ClanMemberDisconnected,
                 ClanCreateError, ClanMemberList>
        value{ClanMemberDisconnected{}};

    // The member list ends quietly at the end of the payload, at a position above 6 or at an entry
    // cut short (which is dropped); a description that cannot be read is left empty.
    // Hand-written: twenty slots of a skill id and four unused bytes; ids that name no skill are
    // empty slots. More than 20 skills are refused.
    struct ClanSkills {
        PacketResult<void> read(vosk_network_common::PacketReader& reader,
                                std::vector<vosk_data::SkillId>& skills) const;
        [[nodiscard]] bool fits(const std::vector<vosk_data::SkillId>& skills) const noexcept {
            return skills.size() <= clan_skill_slot_count;
        }
        void write(vosk_network_common::PacketWriter& writer, const std::vector<vosk_data::SkillId>& skills) const;
    };
    // Hand-written: a member's channel byte, 0 while offline; a present channel must be 1 to 255.
    struct OptionalChannel {
        PacketResult<void> read(vosk_network_common::PacketReader& reader, std::optional<std::size_t>& channel) const;
        [[nodiscard]] bool fits(const std::optional<std::size_t>& channel) const noexcept {
            return !channel || (*channel != 0 && *channel <= 0xFF);
        }
        void write(vosk_network_common::PacketWriter& writer, const std::optional<std::size_t>& channel) const;
    };
    // Hand-written: the sub-command byte picks the kind; a range of codes are the create errors,
    // and a member status is connected or disconnected by its channel, not its code.
    struct Value : wire::Split<Value> {
        static constexpr std::uint8_t clan_info = 0x33;
        static constexpr std::uint8_t character_update_clan = 0x35;
        static constexpr std::uint8_t create_error = 0x41;
        static constexpr std::uint8_t create_error_count = 4;
        static constexpr std::uint8_t update_info = 0x71;
        static constexpr std::uint8_t member_list = 0x72;
        static constexpr std::uint8_t member_connected = 0x73;
        static constexpr std::uint8_t member_disconnected = 0x74;

        template <class T>
        static void read_as(auto& io, auto& value) {
            T alternative;
            T::fields(io, alternative);
            value = std::move(alternative);
        }
        static void read(auto& io, auto& value) {
            std::uint8_t code = 0;
            io("", code, wire::u8);
            if (!io.ok()) {
                return;
            }
            switch (code) {
            case clan_info:
                return read_as<ClanInfo>(io, value);
            case character_update_clan:
                return read_as<CharacterUpdateClan>(io, value);
            case update_info:
                return read_as<ClanUpdateInfo>(io, value);
            case member_list:
                return read_as<ClanMemberList>(io, value);
            case member_connected:
            case member_disconnected: {
                std::uint8_t channel = 0;
                std::string name;
                status_fields(io, channel, name);
                if (channel == 0) {
                    value = ClanMemberDisconnected{std::move(name)};
                } else {
                    value = ClanMemberConnected{std::move(name), channel};
                }
                return;
            }
            default:
                if (code >= create_error && code < create_error + create_error_count) {
                    value = static_cast<ClanCreateError>(code - create_error);
                } else {
                    io.fail(vosk_network_common::PacketError::InvalidPacket);
                }
            }
        }
        static void write(auto& io, const auto& value) {
            const auto code = [&](std::uint8_t sub_command) { io("", sub_command, wire::u8); };
            std::visit(vosk_core::Overloaded{
                           [&](const ClanInfo& info) {
                               code(clan_info);
                               ClanInfo::fields(io, info);
                           },
                           [&](const ClanUpdateInfo& update) {
                               code(update_info);
                               ClanUpdateInfo::fields(io, update);
                           },
                           [&](const CharacterUpdateClan& character) {
                               code(character_update_clan);
                               CharacterUpdateClan::fields(io, character);
                           },
                           [&](const ClanMemberConnected& connected) {
                               io.check("channel_id",
                                        [&] { return connected.channel_id != 0 && connected.channel_id <= 0xFF; });
                               code(member_connected);
                               status_fields(io, static_cast<std::uint8_t>(connected.channel_id), connected.name);
                           },
                           [&](const ClanMemberDisconnected& disconnected) {
                               code(member_disconnected);
                               status_fields(io, std::uint8_t{0}, disconnected.name);
                           },
                           [&](const ClanCreateError& error) {
                               code(static_cast<std::uint8_t>(create_error + static_cast<unsigned>(error)));
                           },
                           [&](const ClanMemberList& list) {
                               code(member_list);
                               ClanMemberList::fields(io, list);
                           }},
                       value);
        }
        static void status_fields(auto& io, auto&& channel, auto& name) {
            io.ignored(wire::u8, std::uint8_t{0});
            io("channel_id", channel, wire::u8);
            io.ignored(wire::u32, std::uint32_t{0});
            io.ignored(wire::u16, std::uint16_t{0});
            io.ignored(wire::u16, std::uint16_t{0});
            io("name", name, wire::null_terminated_utf8);
        }
    };

    static void fields(auto& io, auto& r) { io("value", r.value, Value{}); }
    // Refuses more than 20 skills, a channel id of 0 for a connected member and any number that its
    // wire field cannot carry.
    VOSK_CHECKED_RECORD(PacketServerClanCommand);
};

} // namespace vosk_network_zarn
