// Entity packets: spawns, removals, moves, attacks, damage, toggles, emotes and entity stats.

#include "src/protocol/zarn/game_client_incoming_parts.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity.hpp"

namespace vosk_client::game_client_incoming {

namespace zarn = vosk_network_zarn;

namespace {

// One packet type covers four toggles. Sitting gets a message of its own, without the speed, while
// the other three share MoveToggle and differ only in the move mode.
Decoded decode_move_toggle(const Packet& packet) {
    return decode_message<zarn::PacketServerMoveToggle>(packet, [](zarn::PacketServerMoveToggle p) -> ServerMessage {
        using Type = zarn::PacketServerMoveToggleType;
        using vosk_game_common::MoveMode;
        switch (p.toggle_type) {
        case Type::Sit:
            return ServerMessage{msg::SitToggle{p.entity_id}};
        case Type::Run:
            return ServerMessage{msg::MoveToggle{p.entity_id, MoveMode::Run, p.run_speed}};
        case Type::Drive:
            return ServerMessage{msg::MoveToggle{p.entity_id, MoveMode::Drive, p.run_speed}};
        // Walk leaves the switch for the return below it, which also catches a toggle value
        // outside the four named ones, so the lambda gives a message on every path.
        case Type::Walk:
            break;
        }
        return ServerMessage{msg::MoveToggle{p.entity_id, MoveMode::Walk, p.run_speed}};
    });
}

// Expects one of the four spawn commands, as decode_entity_packet ensures. It does not check this
// itself, because its default case reads whatever is left as an item drop.
Decoded decode_spawn(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerSpawnEntityNpc::command:
        return decode_message<zarn::PacketServerSpawnEntityNpc>(packet, [](zarn::PacketServerSpawnEntityNpc p) {
            // Filled by position. The spawn command state is moved out of the lambda's own copy of
            // the packet, which is not used afterwards.
            return msg::SpawnEntityNpc{p.entity_id,
                                       p.npc,
                                       p.direction,
                                       p.position,
                                       p.team,
                                       p.health,
                                       std::move(p.spawn_command_state),
                                       p.move_mode,
                                       p.status_effects};
        });
    case zarn::PacketServerSpawnEntityMonster::command:
        return decode_message<zarn::PacketServerSpawnEntityMonster>(packet, [](zarn::PacketServerSpawnEntityMonster p) {
            // Unlike the NPC message above, this one takes no direction, so the two field lists
            // are not interchangeable even though the rest runs in the same order.
            return msg::SpawnEntityMonster{p.entity_id, p.npc,           p.position,
                                           p.team,      p.health,        std::move(p.spawn_command_state),
                                           p.move_mode, p.status_effects};
        });
    case zarn::PacketServerSpawnEntityCharacter::command:
        return decode_message<zarn::PacketServerSpawnEntityCharacter>(
            packet, [](zarn::PacketServerSpawnEntityCharacter p) {
                // The inner braces build the shared character struct, which the message then
                // wraps. Its order is that struct's own and differs from the NPC and monster
                // lists: the entity id, for instance, comes third here and not first.
                return msg::SpawnEntityCharacter{vosk_game_common::SpawnEntityCharacter{
                    std::move(p.character_info), std::move(p.spawn_command_state), p.entity_id, std::move(p.equipment),
                    p.health, p.level, p.move_mode, p.move_speed, p.passive_attack_speed, p.position, p.status_effects,
                    p.team, std::move(p.personal_store_info), std::move(p.clan_membership)}};
            });
    // Stands for the item drop command, the only one of the four without a case above. A new spawn
    // command needs its own case, or it would be read with the item drop's layout.
    default:
        return decode_message<zarn::PacketServerSpawnEntityItemDrop>(
            packet, [](zarn::PacketServerSpawnEntityItemDrop p) {
                return msg::SpawnEntityItemDrop{p.entity_id, std::move(p.dropped_item), p.position, p.remaining_time,
                                                p.owner_entity_id};
            });
    }
}

// Covers position, attack and damage packets. As in decode_spawn, the caller has already narrowed
// the command, and the default case relies on that.
Decoded decode_motion(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerAdjustPosition::command:
        return decode_message<zarn::PacketServerAdjustPosition>(packet, [](zarn::PacketServerAdjustPosition p) {
            return msg::AdjustPosition{p.entity_id, p.position};
        });
    case zarn::PacketServerStopMoveEntity::command:
        return decode_message<zarn::PacketServerStopMoveEntity>(packet, [](zarn::PacketServerStopMoveEntity p) {
            // The coordinates are handed over one by one as the packet holds them, whereas
            // AdjustPosition above passes a single position value.
            return msg::StopMoveEntity{p.entity_id, p.x, p.y, p.z};
        });
    case zarn::PacketServerTeleport::command:
        return decode_message<zarn::PacketServerTeleport>(packet, [](zarn::PacketServerTeleport p) {
            return msg::Teleport{p.entity_id, p.zone_id, p.x, p.y, p.run_mode, p.ride_mode};
        });
    case zarn::PacketServerAttackEntity::command:
        return decode_message<zarn::PacketServerAttackEntity>(packet, [](zarn::PacketServerAttackEntity p) {
            return msg::AttackEntity{p.entity_id, p.target_entity_id, p.distance, p.x, p.y, p.z};
        });
    case zarn::PacketServerDamageEntity::command:
        return decode_message<zarn::PacketServerDamageEntity>(packet, [](zarn::PacketServerDamageEntity p) {
            // The last field is left empty because nothing read from this packet fills it.
            return msg::DamageEntity{p.attacker_entity_id, p.defender_entity_id, p.damage,
                                     p.is_killed,          p.is_immediate,       std::nullopt};
        });
    // Both move commands arrive here, with and without a move mode, and share one reader. The mode
    // is passed on just as that reader set it, so the message is built the same way for either.
    default:
        return decode_message<zarn::PacketServerMoveEntity>(packet, [](zarn::PacketServerMoveEntity p) {
            return msg::MoveEntity{p.entity_id, p.target_entity_id, p.distance, p.x, p.y, p.z, p.move_mode};
        });
    }
}

// Covers the commands that change an entity's values, and emotes. The default case serves the two
// ability value commands, so a command added to this group needs a case of its own here.
Decoded decode_stats(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerChangeNpcId::command:
        return decode_message<zarn::PacketServerChangeNpcId>(packet, [](zarn::PacketServerChangeNpcId p) {
            return msg::ChangeNpcId{p.entity_id, p.npc_id};
        });
    case zarn::PacketServerUseEmote::command:
        return decode_message<zarn::PacketServerUseEmote>(packet, [](zarn::PacketServerUseEmote p) {
            return msg::UseEmote{p.entity_id, p.motion_id, p.is_stop};
        });
    case zarn::PacketServerUpdateSpeed::command:
        return decode_message<zarn::PacketServerUpdateSpeed>(packet, [](zarn::PacketServerUpdateSpeed p) {
            return msg::UpdateSpeed{p.entity_id, p.run_speed, p.passive_attack_speed};
        });
    case zarn::PacketServerUpdateXpStamina::command:
        return decode_message<zarn::PacketServerUpdateXpStamina>(packet, [](zarn::PacketServerUpdateXpStamina p) {
            return msg::UpdateXpStamina{p.xp, p.stamina, p.source_entity_id};
        });
    case zarn::PacketServerUpdateBasicStat::command:
        return decode_message<zarn::PacketServerUpdateBasicStat>(packet, [](zarn::PacketServerUpdateBasicStat p) {
            return msg::UpdateBasicStat{p.basic_stat_type, p.value};
        });
    case zarn::PacketServerUpdateLevel::command:
        return decode_message<zarn::PacketServerUpdateLevel>(
            packet, [](zarn::PacketServerUpdateLevel p) -> ServerMessage {
                // A packet without values yields a message that holds only the entity id. With
                // values, the level, experience, stat points and skill points go along, and this
                // test is what makes the dereferences below valid.
                if (!p.values) {
                    return ServerMessage{msg::LevelUpEntity{p.entity_id}};
                }
                return ServerMessage{msg::UpdateLevel{p.entity_id, p.values->level, p.values->experience_points,
                                                      p.values->stat_points, p.values->skill_points}};
            });
    default:
        return decode_message<zarn::PacketServerUpdateAbilityValue>(
            packet,
            [add = packet.command == zarn::PacketServerUpdateAbilityValue::command_add](
                zarn::PacketServerUpdateAbilityValue p) -> ServerMessage {
                if (add) {
                    return ServerMessage{msg::UpdateAbilityValueAdd{p.ability_type, p.value}};
                }
                return ServerMessage{msg::UpdateAbilityValueSet{p.ability_type, p.value}};
            });
    }
}

} // namespace

// Asked first by translate_packet, so a command listed here never reaches the other groups. The
// case labels also guard the helpers, whose default cases read a packet without checking its
// command. A command added here must therefore get a case in its helper too, unless the helper's
// default reader is the one that fits it.
Decoded decode_entity_packet(const Packet& packet) {
    switch (packet.command) {
    case zarn::PacketServerMoveToggle::command:
        return decode_move_toggle(packet);
    case zarn::PacketServerSpawnEntityNpc::command:
    case zarn::PacketServerSpawnEntityMonster::command:
    case zarn::PacketServerSpawnEntityCharacter::command:
    case zarn::PacketServerSpawnEntityItemDrop::command:
        return decode_spawn(packet);
    case zarn::PacketServerRemoveEntities::command:
        // The list of ids is moved from the packet into the message, so one packet that removes
        // several entities stays one message.
        return decode_message<zarn::PacketServerRemoveEntities>(
            packet, [](zarn::PacketServerRemoveEntities p) { return msg::RemoveEntities{std::move(p.entity_ids)}; });
    case zarn::PacketServerAdjustPosition::command:
    case zarn::PacketServerStopMoveEntity::command:
    case zarn::PacketServerTeleport::command:
    case zarn::PacketServerAttackEntity::command:
    case zarn::PacketServerDamageEntity::command:
    // The two move commands are listed separately because they are different command values for
    // one packet type.
    case zarn::PacketServerMoveEntity::command_with_move_mode:
    case zarn::PacketServerMoveEntity::command_without_move_mode:
        return decode_motion(packet);
    case zarn::PacketServerChangeNpcId::command:
    case zarn::PacketServerUseEmote::command:
    case zarn::PacketServerUpdateSpeed::command:
    case zarn::PacketServerUpdateXpStamina::command:
    case zarn::PacketServerUpdateBasicStat::command:
    case zarn::PacketServerUpdateLevel::command:
    case zarn::PacketServerUpdateAbilityValue::command_add:
    case zarn::PacketServerUpdateAbilityValue::command_set:
        return decode_stats(packet);
    default:
        // Not an error: translate_packet takes this as the sign to try the character decoder next.
        return Decoded(protocol::UnhandledPacket{});
    }
}

} // namespace vosk_client::game_client_incoming
