#pragma once

// The party member record: one shape for online and offline members, as field codecs. Stateless;
// safe from any thread.

#include <variant>

#include "vosk-game-common/src/messages/party.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"

namespace vosk_network_zarn::wire {

// The character id (u32), entity id, max health and health (u16), the status effect mask, the
// concentration (u16), health and mana recovery (u8), stamina (u16) and the name; numbers wider
// than their fields keep their low bits. Online when the entity id is non-zero; an offline member
// keeps only the character id and the name, with zeros between them. `Info` is the member of
// either form, or one form alone (the other is InvalidPacket).
template <class Info>
struct PartyMemberInfoCodec : Split<PartyMemberInfoCodec<Info>> {
    static void online_fields(auto& io, auto& info) {
        io("", info.character_id, u32);
        io("", info.entity_id.value, truncate<std::uint16_t>);
        io("", info.max_health, truncate<std::uint16_t>);
        io("", info.health_points.hp, truncate<std::uint16_t>);
        io("", info.status_effects, status_effects_flags_u32);
        io("", info.concentration, truncate<std::uint16_t>);
        io("", info.health_recovery, truncate<std::uint8_t>);
        io("", info.mana_recovery, truncate<std::uint8_t>);
        io("", info.stamina.stamina, truncate<std::uint16_t>);
        io("", info.name, null_terminated_utf8);
    }
    static void read(auto& io, Info& info) {
        using vosk_game_common::PartyMemberInfoOffline;
        using vosk_game_common::PartyMemberInfoOnline;
        PartyMemberInfoOnline online;
        online_fields(io, online);
        if (!io.ok()) {
            return;
        }
        const bool is_online = online.entity_id.value != 0;
        if constexpr (std::is_same_v<Info, PartyMemberInfoOnline>) {
            info = std::move(online);
        } else if constexpr (std::is_same_v<Info, PartyMemberInfoOffline>) {
            info = PartyMemberInfoOffline{online.character_id, std::move(online.name)};
        } else if (is_online) {
            info.value = std::move(online);
        } else {
            info.value = PartyMemberInfoOffline{online.character_id, std::move(online.name)};
        }
        if (is_online != std::is_same_v<Info, PartyMemberInfoOnline> &&
            !std::is_same_v<Info, vosk_game_common::PartyMemberInfo>) {
            io.fail(PacketError::InvalidPacket);
        }
    }
    static void write(auto& io, const Info& info) {
        using vosk_game_common::PartyMemberInfoOffline;
        using vosk_game_common::PartyMemberInfoOnline;
        if constexpr (std::is_same_v<Info, PartyMemberInfoOnline>) {
            online_fields(io, info);
        } else if constexpr (std::is_same_v<Info, PartyMemberInfoOffline>) {
            PartyMemberInfoOnline online;
            online.character_id = info.character_id;
            online.name = info.name;
            online_fields(io, std::as_const(online));
        } else {
            std::visit(
                [&](const auto& member) { PartyMemberInfoCodec<std::decay_t<decltype(member)>>::write(io, member); },
                info.value);
        }
    }
};

inline constexpr PartyMemberInfoCodec<vosk_game_common::PartyMemberInfo> party_member_info{};
inline constexpr PartyMemberInfoCodec<vosk_game_common::PartyMemberInfoOnline> party_member_info_online{};
inline constexpr PartyMemberInfoCodec<vosk_game_common::PartyMemberInfoOffline> party_member_info_offline{};

} // namespace vosk_network_zarn::wire
