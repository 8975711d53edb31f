/*
 * Describes each action as a record with a command number, its members and a `fields` list. The
 * list hands the members in wire order to a generic io, together with a name and a codec, and
 * because both io and record are template parameters, the one list can describe either direction.
 * Records with a skill slot or hotbar slot end in VOSK_CHECKED_RECORD and have a write that may
 * fail; the others end in VOSK_RECORD and their write returns a Packet directly.
 */
#pragma once

// Game client packets for what the player's character does: moving, attacking, toggles, emotes,
// stats, hotbar and skills. Each record converts into its packet (`write`; an error names the
// field whose value the wire cannot carry) and, for the server side of tests and fake servers,
// back from one (`read`). Plain values; the conversions are stateless and safe from any thread.

#include <cstdint>
#include <optional>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::ClientEntityId;
using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// z travels as a signed 16-bit value: clamped, truncated toward zero, NaN as 0.
struct PacketClientMoveCollision {
    // Reading and writing both use this constant, so a record cannot be written under one number
    // and expected under another.
    static constexpr std::uint16_t command = 0x771;
    vosk_file_readers::Vec3<float> position;
    // The payload is ten bytes: two floats and one 16-bit height.
    static void fields(auto& io, auto& r) { io("position", r.position, wire::xy_f32_z_i16); }
    VOSK_RECORD(PacketClientMoveCollision);
};

// Starting and stopping share this packet; the motion id is sent in both cases.
struct PacketClientEmote {
    static constexpr std::uint16_t command = 0x781;
    vosk_data::MotionId motion_id;
    bool is_stop = false;
    static void fields(auto& io, auto& r) {
        io("motion_id", r.motion_id, wire::id_u16);
        // The mask must stay equal to emote_stop_flag, which the hand-written conversion uses.
        io("is_stop", r.is_stop, wire::flag_u16<0x8000>);
    }
    VOSK_RECORD(PacketClientEmote);
};

// The values are the wire codes, so they must not be renumbered. A fourth type needs the upper
// limit of 2 raised both in `fields` and in the check in PacketClientMoveToggle::read.
enum class PacketClientMoveToggleType : std::uint8_t { Run = 0, Sit = 1, Drive = 2 };

struct PacketClientMoveToggle {
    static constexpr std::uint16_t command = 0x782;
    PacketClientMoveToggleType toggle_type = PacketClientMoveToggleType::Run;
    static void fields(auto& io, auto& r) { io("toggle_type", r.toggle_type, wire::ranged_u8<0, 2>); }
    VOSK_RECORD(PacketClientMoveToggle);
};

struct PacketClientAttack {
    static constexpr std::uint16_t command = 0x798;
    ClientEntityId target_entity_id;
    // This codec refuses an id of 0 on reading: an attack has to name its target.
    static void fields(auto& io, auto& r) { io("target_entity_id", r.target_entity_id, wire::entity_id); }
    VOSK_RECORD(PacketClientAttack);
};

// The payload is twelve bytes: target, x, y and z, as 2 + 4 + 4 + 2. With no target the first word
// is still present and holds 0, so the coordinates keep their place.
struct PacketClientMove {
    static constexpr std::uint16_t command = 0x79a;
    std::optional<ClientEntityId> target_entity_id;
    float x = 0.0f;
    float y = 0.0f;
    // Kept as the raw unsigned word and not as a float, so it passes through reading and writing
    // unchanged.
    std::uint16_t z = 0;
    static void fields(auto& io, auto& r) {
        io("target_entity_id", r.target_entity_id, wire::option_entity_id);
        io("x", r.x, wire::f32);
        io("y", r.y, wire::f32);
        io("z", r.z, wire::u16);
    }
    VOSK_RECORD(PacketClientMove);
};

struct PacketClientIncreaseBasicStat {
    static constexpr std::uint16_t command = 0x7a9;
    vosk_game_common::BasicStatType basic_stat_type = vosk_game_common::BasicStatType::Strength;
    // The limit of 5 is inclusive and matches the count of 6 that the hand-written read compares
    // against.
    static void fields(auto& io, auto& r) { io("basic_stat_type", r.basic_stat_type, wire::ranged_u8<0, 5>); }
    VOSK_RECORD(PacketClientIncreaseBasicStat);
};

// An empty slot clears the hotbar slot.
struct PacketClientSetHotbarSlot {
    static constexpr std::uint16_t command = 0x7aa;
    std::uint8_t slot_index = 0;
    std::optional<vosk_game_common::HotbarSlot> slot;
    static void fields(auto& io, auto& r) {
        io("slot_index", r.slot_index, wire::u8);
        // Stands ahead of the codec line and uses the same field name, so a slot that does not fit
        // is reported as `slot` before it is encoded.
        io.check("slot", [&] { return hotbar_slot_fits(r.slot); });
        io("slot", r.slot, wire::hotbar_slot);
    }
    VOSK_CHECKED_RECORD(PacketClientSetHotbarSlot);
};

// The game client always sends `value` 1.
struct PacketClientLevelUpSkill {
    static constexpr std::uint16_t command = 0x7b1;
    vosk_game_common::SkillSlot skill_slot;
    std::uint16_t value = 1;
    static void fields(auto& io, auto& r) {
        io("skill_slot", r.skill_slot, wire::checked_skill_slot_u8);
        io("value", r.value, wire::u16);
    }
    VOSK_CHECKED_RECORD(PacketClientLevelUpSkill);
};

// Carries the skill slot alone, with neither target nor position.
struct PacketClientCastSkillSelf {
    static constexpr std::uint16_t command = 0x7b2;
    vosk_game_common::SkillSlot skill_slot;
    static void fields(auto& io, auto& r) { io("skill_slot", r.skill_slot, wire::checked_skill_slot_u8); }
    VOSK_CHECKED_RECORD(PacketClientCastSkillSelf);
};

// The target precedes the skill slot on the wire. The members follow that order too, and read
// fills them by position, so reordering them breaks it.
struct PacketClientCastSkillTargetEntity {
    static constexpr std::uint16_t command = 0x7b3;
    ClientEntityId target_entity_id;
    vosk_game_common::SkillSlot skill_slot;
    static void fields(auto& io, auto& r) {
        io("target_entity_id", r.target_entity_id, wire::entity_id);
        io("skill_slot", r.skill_slot, wire::checked_skill_slot_u8);
    }
    VOSK_CHECKED_RECORD(PacketClientCastSkillTargetEntity);
};

// The skill slot comes first here, the reverse of the packet for a target entity, followed by two
// floats.
struct PacketClientCastSkillTargetPosition {
    static constexpr std::uint16_t command = 0x7b4;
    vosk_game_common::SkillSlot skill_slot;
    vosk_file_readers::Vec2<float> position;
    static void fields(auto& io, auto& r) {
        io("skill_slot", r.skill_slot, wire::checked_skill_slot_u8);
        io("position", r.position, wire::xy_f32);
    }
    VOSK_CHECKED_RECORD(PacketClientCastSkillTargetPosition);
};

} // namespace vosk_network_zarn
