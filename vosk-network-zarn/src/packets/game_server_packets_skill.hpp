/*
 * Defines the skill records, each with a fields function that lists its members in wire order. One
 * list serves both directions: the io object passed in moves a field at a time through the codec
 * named beside it, so the order of the calls is the byte layout. Where a leading code decides the
 * meaning, a hand-written Result codec translates between that code and a variant. The effect and
 * damage records share one codec for their packed skill data. A failure is kept in io and asked
 * for with ok().
 */
#pragma once

// Game-server records about skills, casting, skill effects and damage, status effects and the
// hotbar. Plain values; stateless readers and writers, safe from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/overloaded.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-file-readers/src/reader.hpp"
#include "vosk-game-common/src/active_status_effect.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/damage.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/messages/client_entity_id.hpp"
#include "vosk-game-common/src/messages/game_errors.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/common_packets_status_effects.hpp"
#include "vosk-network-zarn/src/packets/common_packets_values.hpp"

namespace vosk_network_zarn {

using vosk_game_common::CancelCastingSkillReason;
using vosk_game_common::LearnSkillError;
using vosk_game_common::LevelUpSkillError;

using vosk_network_common::Packet;
using vosk_network_common::PacketResult;

// Success is result code 1; an error is its own code (0, 2 to 7).
struct PacketServerLearnSkillResult {
    static constexpr std::uint16_t command = 0x7b0;

    struct Success {
        // Fields in wire order, read and written after the result code.
        vosk_game_common::SkillSlot skill_slot;
        // Any id is accepted; 0 is none.
        std::optional<vosk_data::SkillId> skill_id;
        vosk_game_common::SkillPoints updated_skill_points;
        static void fields(auto& io, auto& r) {
            io("skill_slot", r.skill_slot, wire::skill_slot_code_u8);
            io("skill_id", r.skill_id, wire::optional_made_id<std::uint16_t>);
            io("updated_skill_points", r.updated_skill_points.points, wire::narrow<std::uint16_t>);
        }
        friend bool operator==(const Success&, const Success&) = default;
    };

    // A default record holds an empty Success, the first alternative.
    std::variant<Success, LearnSkillError> result;
    // Hand-written: success is code 1 and the errors are codes 0, 2, 3, … (skipping it); an error
    // is followed by five zero bytes the reader does not take.
    struct Result {
        // One function serves both directions; if constexpr keeps only the branch that fits the
        // io, so the reading code may assign to result while the writing code takes it as const.
        template <class Io, class V>
        void apply(Io& io, V& result) const {
            if constexpr (Io::reading) {
                std::uint8_t code = 0;
                io("", code, wire::u8);
                // The code starts at 0, which is itself a valid error code, so a failed read must
                // not reach the decoding below.
                if (!io.ok()) {
                    return;
                }
                if (code == 1) {
                    // The same field list as in the writing branch, so the two directions cannot
                    // drift apart.
                    Success success;
                    Success::fields(io, success);
                    result = success;
                } else if (code > 7) {
                    io.fail(vosk_network_common::PacketError::InvalidPacket);
                } else {
                    // Closes the gap that success leaves at 1: code 0 gives error 0, code 2 gives
                    // error 1 and code 7 gives error 6. The range test above keeps the cast within
                    // these seven values.
                    result = static_cast<LearnSkillError>(code == 0 ? 0 : code - 1);
                }
            } else {
                std::visit(vosk_core::Overloaded{[&](const LearnSkillError& error) {
                                                     // The inverse of the reader's mapping: error 0 stays
                                                     // 0, error 1 becomes code 2 and error 6 becomes code
                                                     // 7. An error added to the enum also needs the
                                                     // reader's upper limit raised.
                                                     const auto index = static_cast<unsigned>(error);
                                                     io("", static_cast<std::uint8_t>(index == 0 ? 0 : index + 1),
                                                        wire::u8);
                                                     // One, two and two bytes stand where a success has
                                                     // its slot code, skill id and skill points, so both
                                                     // forms have the same length.
                                                     io.filler(wire::u8, std::uint8_t{0});
                                                     io.filler(wire::u16, std::uint16_t{0});
                                                     io.filler(wire::u16, std::uint16_t{0});
                                                 },
                                                 [&](const Success& success) {
                                                     // Code 1 must go out before the fields, because the
                                                     // reader picks the layout by it.
                                                     io("", std::uint8_t{1}, wire::u8);
                                                     Success::fields(io, success);
                                                 }},
                           result);
            }
        }
    };

    static void fields(auto& io, auto& r) { io("result", r.result, Result{}); }
    VOSK_CHECKED_RECORD(PacketServerLearnSkillResult);
};

// Success is result code 0 (unlike learning); all four fields are always on the wire.
struct PacketServerLevelUpSkillResult {
    static constexpr std::uint16_t command = 0x7b1;

    struct Success {
        vosk_game_common::SkillSlot skill_slot;
        // Starts at 1 because an id value always has to name something; the reader replaces it.
        vosk_data::SkillId skill_id{1};
        vosk_game_common::SkillPoints skill_points;
        friend bool operator==(const Success&, const Success&) = default;
    };
    // Carries the skill points too, since the wire has them for a failure as well.
    struct Error {
        LevelUpSkillError error = LevelUpSkillError::Failed;
        vosk_game_common::SkillPoints skill_points;
        friend bool operator==(const Error&, const Error&) = default;
    };

    // A default record is a failure, so one that was never filled in does not pass for a success.
    std::variant<Success, Error> result{Error{}};

    // Hand-written: success is code 0 and an error its position + 1; all four fields are always
    // there, and the skill id must name a skill only on success.
    struct Result {
        // Works through four locals: a writer fills them from the variant first, the shared io
        // calls then move them, and a reader builds the variant from them last. The layout is thus
        // written down once for both directions.
        template <class Io, class V>
        void apply(Io& io, V& result) const {
            std::uint8_t code = 0;
            vosk_game_common::SkillSlot skill_slot;
            std::uint16_t skill_id = 0;
            vosk_game_common::SkillPoints skill_points;
            if constexpr (!Io::reading) {
                // For an error the slot and the skill id keep their initial values, with the id
                // going out as 0.
                if (const auto* error = std::get_if<Error>(&result)) {
                    // Codes start at 1 because 0 means success: the first error goes out as 1, the
                    // sixth as 6.
                    code = static_cast<std::uint8_t>(static_cast<unsigned>(error->error) + 1);
                    skill_points = error->skill_points;
                } else {
                    const auto& success = std::get<Success>(result);
                    skill_slot = success.skill_slot;
                    skill_id = static_cast<std::uint16_t>(success.skill_id.get());
                    skill_points = success.skill_points;
                }
            }
            io("", code, wire::u8);
            io("skill_slot", skill_slot, wire::skill_slot_code_u8);
            // Read as a plain number, not as a made id, because an error reply carries 0 here and
            // must still be accepted.
            io("", skill_id, wire::u16);
            io("skill_points", skill_points.points, wire::narrow<std::uint16_t>);
            if constexpr (Io::reading) {
                // Nothing is stored unless all four fields were read; result then keeps its
                // earlier value.
                if (!io.ok()) {
                    return;
                }
                if (code == 0) {
                    // The id is checked only now that the code is known to mean success.
                    const auto id = vosk_data::SkillId::make(skill_id);
                    if (!id) {
                        io.fail(vosk_network_common::PacketError::InvalidPacket);
                        return;
                    }
                    result = Success{skill_slot, *id, skill_points};
                } else if (code > 6) {
                    // Six errors are known, codes 1 to 6; a larger code would cast to a value
                    // outside them.
                    io.fail(vosk_network_common::PacketError::InvalidPacket);
                } else {
                    // Undoes the writer's shift: code 3 is the error with value 2. The slot and
                    // skill id that were read are dropped.
                    result = Error{static_cast<LevelUpSkillError>(code - 1), skill_points};
                }
            }
        }
    };
    static void fields(auto& io, auto& r) { io("result", r.result, Result{}); }
    VOSK_CHECKED_RECORD(PacketServerLevelUpSkillResult);
};

// The cast motion is an optional one-byte tail of the three casts.
struct PacketServerCastSkillSelf {
    static constexpr std::uint16_t command = 0x7b2;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::SkillId skill_id{1};
    // Empty when the packet ends before the motion byte.
    std::optional<vosk_data::MotionId> cast_motion_id;

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("skill_id", r.skill_id, wire::made_id<std::uint16_t>);
        // The tail is found by what is left of the packet, so it must stay the last field; 1 is
        // its length in bytes.
        io.tail("cast_motion_id", r.cast_motion_id, 1, wire::narrow_id<std::uint8_t>);
    }
    VOSK_CHECKED_RECORD(PacketServerCastSkillSelf);
};

// The skill id comes after the target on the wire.
struct PacketServerCastSkillTargetEntity {
    static constexpr std::uint16_t command = 0x7b3;

    // The caster; the target has its own id below.
    vosk_game_common::ClientEntityId entity_id;
    vosk_data::SkillId skill_id{1};
    vosk_game_common::ClientEntityId target_entity_id;
    // A u16 on the wire; the writer clamps it to 0..65535.
    float target_distance = 0.0f;
    // Sent along with the target's id, as two floats.
    vosk_file_readers::Vec2<float> target_position;
    std::optional<vosk_data::MotionId> cast_motion_id;

    // This order is the wire order and differs from the order of the members; moving a call
    // changes the packet, moving a member does not.
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("target_entity_id", r.target_entity_id, wire::entity_id);
        io("skill_id", r.skill_id, wire::made_id<std::uint16_t>);
        // The wire holds whole numbers only, so a fraction does not survive a round trip; 70000 is
        // written as 65535 and a negative distance as 0.
        io("target_distance", r.target_distance, wire::saturating<std::uint16_t>);
        io("target_position", r.target_position, wire::xy_f32);
        io.tail("cast_motion_id", r.cast_motion_id, 1, wire::narrow_id<std::uint8_t>);
    }
    VOSK_CHECKED_RECORD(PacketServerCastSkillTargetEntity);
};

// A cast at a point on the ground plane: two floats, with no target id and no distance.
struct PacketServerCastSkillTargetPosition {
    static constexpr std::uint16_t command = 0x7b4;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::SkillId skill_id{1};
    vosk_file_readers::Vec2<float> target_position;
    std::optional<vosk_data::MotionId> cast_motion_id;

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("skill_id", r.skill_id, wire::made_id<std::uint16_t>);
        io("target_position", r.target_position, wire::xy_f32);
        // Must stay last, as in the other two casts.
        io.tail("cast_motion_id", r.cast_motion_id, 1, wire::narrow_id<std::uint8_t>);
    }
    VOSK_CHECKED_RECORD(PacketServerCastSkillTargetPosition);
};

// Names only the caster; which skill it is has to be known from elsewhere.
struct PacketServerStartCastingSkill {
    static constexpr std::uint16_t command = 0x7bb;

    vosk_game_common::ClientEntityId entity_id;

    static void fields(auto& io, auto& r) { io("entity_id", r.entity_id, wire::entity_id); }
    VOSK_RECORD(PacketServerStartCastingSkill);
};

// Unlike the start record, this one names the skill as well.
struct PacketServerFinishCastingSkill {
    static constexpr std::uint16_t command = 0x7b9;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::SkillId skill_id{1};

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("skill_id", r.skill_id, wire::made_id<std::uint16_t>);
    }
    VOSK_RECORD(PacketServerFinishCastingSkill);
};

struct PacketServerCancelCastingSkill {
    static constexpr std::uint16_t command = 0x7bd;

    vosk_game_common::ClientEntityId entity_id;
    CancelCastingSkillReason reason = CancelCastingSkillReason::NeedAbility;

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        // Three reasons, sent as their enum value plus one: codes 1 to 3.
        io("reason", r.reason, wire::plus_one_enum_u8<3>);
    }
    VOSK_RECORD(PacketServerCancelCastingSkill);
};

// The skill's 3-byte effect data: a 12-bit skill id, two success bits, a 10-bit intelligence.
struct PacketServerApplySkillEffect {
    static constexpr std::uint16_t command = 0x7b5;

    // Where the effect lands.
    vosk_game_common::ClientEntityId entity_id;
    // Who cast the skill; may be the same entity as the one it lands on.
    vosk_game_common::ClientEntityId caster_entity_id;
    // Ten bits on the wire, so 0 to 1023.
    std::int32_t caster_intelligence = 0;
    vosk_data::SkillId skill_id{1};
    // Index 0 is bit 4 and index 1 is bit 5 of the second byte of the effect data.
    std::array<bool, 2> effect_success{};

    // Hand-written: three bytes of bit fields over the record's skill id, effect successes and
    // caster intelligence.
    struct SkillEffectData {
        // A template, so that it takes any record with members named skill_id, effect_success and
        // caster_intelligence. The bit work is in read_fields, which is not a template and lives
        // in the source file.
        template <class R>
        PacketResult<void> read(vosk_network_common::PacketReader& reader, R& r) const {
            return read_fields(reader, r.skill_id, r.effect_success, r.caster_intelligence);
        }
        // Checks the ranges before the first byte is written, so a refusal adds none of the three
        // bytes.
        template <class R>
        PacketEncodeResult write(vosk_network_common::PacketWriter& writer, const R& r) const {
            return write_fields(writer, r.skill_id, r.effect_success, r.caster_intelligence);
        }
        static PacketResult<void> read_fields(vosk_network_common::PacketReader& reader, vosk_data::SkillId& skill_id,
                                              std::array<bool, 2>& effect_success, std::int32_t& caster_intelligence);
        static PacketEncodeResult write_fields(vosk_network_common::PacketWriter& writer, vosk_data::SkillId skill_id,
                                               const std::array<bool, 2>& effect_success,
                                               std::int32_t caster_intelligence);
    };
    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("caster_entity_id", r.caster_entity_id, wire::entity_id);
        // Gets the whole record rather than one member, since the three bytes fill three members;
        // the name only labels the field.
        io("skill_id", r, SkillEffectData{});
    }
    // Refuses a skill id above 4095 or an intelligence outside 0..1023.
    VOSK_CHECKED_RECORD(PacketServerApplySkillEffect);
};

// The effect data followed by the damage word.
struct PacketServerApplySkillDamage {
    static constexpr std::uint16_t command = 0x7b6;

    vosk_game_common::ClientEntityId entity_id;
    vosk_game_common::ClientEntityId caster_entity_id;
    std::int32_t caster_intelligence = 0;
    // Limited to 4095 by the shared effect data, as in the effect record.
    vosk_data::SkillId skill_id{1};
    std::array<bool, 2> effect_success{};
    // The amount is written as at most 2047.
    vosk_game_common::Damage damage;
    // Has no io call of its own, and neither has is_immediate; both travel through the damage
    // codec, which is given the whole record.
    bool is_killed = false;
    bool is_immediate = false;

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("caster_entity_id", r.caster_entity_id, wire::entity_id);
        // The very codec of the effect record, so a change to the bit layout there changes this
        // packet too.
        io("skill_id", r, PacketServerApplySkillEffect::SkillEffectData{});
        io("damage", r, wire::damage_word_of);
    }
    VOSK_CHECKED_RECORD(PacketServerApplySkillDamage);
};

// The status-effect mask, then one i32 per remaining four bytes (one to three bytes left over are
// ignored).
struct PacketServerUpdateStatusEffects {
    static constexpr std::uint16_t command = 0x7b7;

    vosk_game_common::ClientEntityId entity_id;
    vosk_game_common::StatusEffectTable status_effects{};
    // Nothing here ties the number of values to the effects set in the mask; a user of the record
    // must check the size before indexing.
    std::vector<std::int32_t> updated_values;

    static void fields(auto& io, auto& r) {
        io("entity_id", r.entity_id, wire::entity_id);
        io("status_effects", r.status_effects, wire::status_effects_flags_u32);
        // Takes all that is left, so no field can follow it. The 4 is the size of one value: ten
        // bytes left give two values and two ignored bytes.
        io.rest("updated_values", r.updated_values, wire::i32, 4);
    }
    VOSK_RECORD(PacketServerUpdateStatusEffects);
};

// Read only: the client's own request to set a slot is a client packet.
struct PacketServerSetHotbarSlot {
    static constexpr std::uint16_t command = 0x7aa;

    std::size_t slot_index = 0;
    // Empty for a type code that names no hotbar kind.
    std::optional<vosk_game_common::HotbarSlot> slot;

    // Used for reading alone, although it has the form of the two-way lists.
    static void fields(auto& io, auto& r) {
        // One byte on the wire, so a read index is 0 to 255; it is not compared here with the size
        // of a hotbar.
        io("slot_index", r.slot_index, wire::truncate<std::uint8_t>);
        io("slot", r.slot, wire::hotbar_slot);
    }
    // Declared by hand, with the comparison below, in place of the record macro the other records
    // use, so that no writer is declared.
    [[nodiscard]] static PacketResult<PacketServerSetHotbarSlot> read(const Packet& packet);
    friend bool operator==(const PacketServerSetHotbarSlot&, const PacketServerSetHotbarSlot&) = default;
};

} // namespace vosk_network_zarn
