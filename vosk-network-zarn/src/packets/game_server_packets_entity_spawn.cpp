#include "vosk-network-zarn/src/packets/game_server_packets_entity_spawn.hpp"

#include <limits>

#include "vosk-network-zarn/src/packets/common_packets_items.hpp"
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_support.hpp"

namespace vosk_network_zarn {

using namespace game_server_packets::detail;
using vosk_game_common::Npc;

namespace {

// The fields that NPC and monster spawns share, up to the quest index.
struct SpawnHead {
    ClientEntityId entity_id;
    vosk_file_readers::Vec3<float> position;
    vosk_game_common::SpawnCommandState spawn_command_state;
    vosk_game_common::MoveMode move_mode = vosk_game_common::MoveMode::Walk;
    vosk_game_common::HealthPoints health;
    vosk_game_common::Team team;
    vosk_game_common::StatusEffectTable status_effects{};
    Npc npc;
};

PacketResult<SpawnHead> read_spawn_head(PacketReader& reader) {
    SpawnHead head;
    VOSK_TRY(head.entity_id, read_entity_id(reader));
    VOSK_TRY(const auto x, reader.read_f32());
    VOSK_TRY(const auto y, reader.read_f32());
    head.position = {x, y, 0.0f};
    VOSK_TRY(head.spawn_command_state, read_spawn_command_state(reader));
    VOSK_TRY(head.move_mode, read_move_mode_u8(reader));
    VOSK_TRY(head.health.hp, reader.read_i32());
    VOSK_TRY(head.team.id, reader.read_u32());
    VOSK_CHECK(read_status_effects_flags_u32(reader, head.status_effects));
    VOSK_TRY(const auto npc_id, reader.read_u16());
    const auto id = vosk_data::NpcId::make(npc_id);
    if (!id) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto quest_index, reader.read_u16());
    head.npc = Npc{*id, quest_index};
    return head;
}

void write_spawn_head(PacketWriter& writer, const SpawnHead& head) {
    write_entity_id(writer, head.entity_id);
    writer.write_f32(head.position.x);
    writer.write_f32(head.position.y);
    write_spawn_command_state(writer, head.spawn_command_state);
    write_move_mode_u8(writer, head.move_mode);
    writer.write_i32(head.health.hp);
    writer.write_u32(head.team.id);
    write_status_effects_flags_u32(writer, head.status_effects);
    writer.write_u16(head.npc.id.get());
    writer.write_u16(head.npc.quest_index);
}

template <class R>
SpawnHead head_of(const R& record) {
    return SpawnHead{record.entity_id, record.position, record.spawn_command_state, record.move_mode,
                     record.health,    record.team,     record.status_effects,      record.npc};
}

} // namespace

PacketResult<PacketServerSpawnEntityNpc> PacketServerSpawnEntityNpc::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(auto head, read_spawn_head(reader));
    VOSK_TRY(const auto direction, reader.read_f32());
    VOSK_TRY(const auto ignored, reader.read_u16());
    (void)ignored;
    VOSK_CHECK(read_status_effects_values(reader, head.status_effects));
    return PacketServerSpawnEntityNpc{head.entity_id,
                                      head.npc,
                                      direction,
                                      head.position,
                                      head.team,
                                      head.health,
                                      std::move(head.spawn_command_state),
                                      head.move_mode,
                                      head.status_effects};
}
Packet PacketServerSpawnEntityNpc::write() const {
    PacketWriter writer(command);
    write_spawn_head(writer, head_of(*this));
    writer.write_f32(direction);
    writer.write_u16(0);
    write_status_effects_values(writer, status_effects);
    return writer;
}

PacketResult<PacketServerSpawnEntityMonster> PacketServerSpawnEntityMonster::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(auto head, read_spawn_head(reader));
    VOSK_CHECK(read_status_effects_values(reader, head.status_effects));
    return PacketServerSpawnEntityMonster{head.entity_id, head.npc,           head.position,
                                          head.team,      head.health,        std::move(head.spawn_command_state),
                                          head.move_mode, head.status_effects};
}
Packet PacketServerSpawnEntityMonster::write() const {
    PacketWriter writer(command);
    write_spawn_head(writer, head_of(*this));
    write_status_effects_values(writer, status_effects);
    return writer;
}

PacketResult<PacketServerSpawnEntityItemDrop> PacketServerSpawnEntityItemDrop::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    VOSK_TRY(const auto x, reader.read_f32());
    VOSK_TRY(const auto y, reader.read_f32());
    VOSK_TRY(auto dropped_item, read_item_or_money_full(reader));
    if (!dropped_item) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    VOSK_TRY(const auto entity_id, read_entity_id(reader));
    VOSK_TRY(const auto owner, read_option_entity_id(reader));
    VOSK_TRY(const auto milliseconds, reader.read_u16());
    return PacketServerSpawnEntityItemDrop{
        entity_id, std::move(*dropped_item), {x, y, 0.0f}, owner, std::chrono::milliseconds(milliseconds)};
}
vosk_core::Result<Packet> PacketServerSpawnEntityItemDrop::write() const {
    PacketWriter writer(command);
    writer.write_f32(position.x);
    writer.write_f32(position.y);
    if (const auto* money = std::get_if<vosk_game_common::Money>(&dropped_item.value)) {
        if (money->value < 0 || money->value > std::numeric_limits<std::uint32_t>::max()) {
            return std::unexpected(out_of_bounds("PacketServerSpawnEntityItemDrop.dropped_item"));
        }
        write_item_full_money(writer, *money);
    } else {
        VOSK_CHECK(write_item_full(writer, std::get<vosk_game_common::Item>(dropped_item.value)));
    }
    write_entity_id(writer, entity_id);
    write_option_entity_id(writer, owner_entity_id);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(remaining_time).count();
    writer.write_u16(static_cast<std::uint16_t>(milliseconds));
    return Packet(std::move(writer));
}

PacketResult<PacketServerRemoveEntities> PacketServerRemoveEntities::read(const Packet& packet) {
    VOSK_TRY(auto reader, reader_for(packet, command));
    PacketServerRemoveEntities record;
    record.entity_ids.reserve(reader.remaining() / 2);
    while (reader.remaining() >= 2) {
        const auto id = reader.read_u16();
        if (!id || *id == 0) {
            break;
        }
        record.entity_ids.push_back(ClientEntityId{*id});
    }
    return record;
}
Packet PacketServerRemoveEntities::write() const {
    PacketWriter writer(command);
    for (const auto id : entity_ids) {
        write_entity_id(writer, id);
    }
    return writer;
}

} // namespace vosk_network_zarn
