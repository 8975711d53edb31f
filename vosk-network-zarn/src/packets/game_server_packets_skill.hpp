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
        vosk_game_common::SkillSlot skill_slot;
        // Any id is accepted; 0 is none.
        std::optional<vosk_data::SkillId> skill_id;
        vosk_game_common::SkillPoints updated_skill_points;
        friend bool operator==(const Success&, const Success&) = default;
    };

    std::variant<Success, LearnSkillError> result;

    [[nodiscard]] static PacketResult<PacketServerLearnSkillResult> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerLearnSkillResult&, const PacketServerLearnSkillResult&) = default;
};

// Success is result code 0 (unlike learning); all four fields are always on the wire.
struct PacketServerLevelUpSkillResult {
    static constexpr std::uint16_t command = 0x7b1;

    struct Success {
        vosk_game_common::SkillSlot skill_slot;
        vosk_data::SkillId skill_id{1};
        vosk_game_common::SkillPoints skill_points;
        friend bool operator==(const Success&, const Success&) = default;
    };
    struct Error {
        LevelUpSkillError error = LevelUpSkillError::Failed;
        vosk_game_common::SkillPoints skill_points;
        friend bool operator==(const Error&, const Error&) = default;
    };

    std::variant<Success, Error> result;

    [[nodiscard]] static PacketResult<PacketServerLevelUpSkillResult> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerLevelUpSkillResult&, const PacketServerLevelUpSkillResult&) = default;
};

// The cast motion is an optional one-byte tail of the three casts.
struct PacketServerCastSkillSelf {
    static constexpr std::uint16_t command = 0x7b2;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::SkillId skill_id{1};
    std::optional<vosk_data::MotionId> cast_motion_id;

    [[nodiscard]] static PacketResult<PacketServerCastSkillSelf> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerCastSkillSelf&, const PacketServerCastSkillSelf&) = default;
};

// The skill id comes after the target on the wire.
struct PacketServerCastSkillTargetEntity {
    static constexpr std::uint16_t command = 0x7b3;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::SkillId skill_id{1};
    vosk_game_common::ClientEntityId target_entity_id;
    // A u16 on the wire; the writer clamps it to 0..65535.
    float target_distance = 0.0f;
    vosk_file_readers::Vec2<float> target_position;
    std::optional<vosk_data::MotionId> cast_motion_id;

    [[nodiscard]] static PacketResult<PacketServerCastSkillTargetEntity> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerCastSkillTargetEntity&,
                           const PacketServerCastSkillTargetEntity&) = default;
};

struct PacketServerCastSkillTargetPosition {
    static constexpr std::uint16_t command = 0x7b4;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::SkillId skill_id{1};
    vosk_file_readers::Vec2<float> target_position;
    std::optional<vosk_data::MotionId> cast_motion_id;

    [[nodiscard]] static PacketResult<PacketServerCastSkillTargetPosition> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerCastSkillTargetPosition&,
                           const PacketServerCastSkillTargetPosition&) = default;
};

struct PacketServerStartCastingSkill {
    static constexpr std::uint16_t command = 0x7bb;

    vosk_game_common::ClientEntityId entity_id;

    [[nodiscard]] static PacketResult<PacketServerStartCastingSkill> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerStartCastingSkill&, const PacketServerStartCastingSkill&) = default;
};

struct PacketServerFinishCastingSkill {
    static constexpr std::uint16_t command = 0x7b9;

    vosk_game_common::ClientEntityId entity_id;
    vosk_data::SkillId skill_id{1};

    [[nodiscard]] static PacketResult<PacketServerFinishCastingSkill> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerFinishCastingSkill&, const PacketServerFinishCastingSkill&) = default;
};

struct PacketServerCancelCastingSkill {
    static constexpr std::uint16_t command = 0x7bd;

    vosk_game_common::ClientEntityId entity_id;
    CancelCastingSkillReason reason = CancelCastingSkillReason::NeedAbility;

    [[nodiscard]] static PacketResult<PacketServerCancelCastingSkill> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerCancelCastingSkill&, const PacketServerCancelCastingSkill&) = default;
};

// The skill's 3-byte effect data: a 12-bit skill id, two success bits, a 10-bit intelligence.
struct PacketServerApplySkillEffect {
    static constexpr std::uint16_t command = 0x7b5;

    // Where the effect lands.
    vosk_game_common::ClientEntityId entity_id;
    vosk_game_common::ClientEntityId caster_entity_id;
    std::int32_t caster_intelligence = 0;
    vosk_data::SkillId skill_id{1};
    std::array<bool, 2> effect_success{};

    [[nodiscard]] static PacketResult<PacketServerApplySkillEffect> read(const Packet& packet);
    // Refuses a skill id above 4095 or an intelligence outside 0..1023.
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerApplySkillEffect&, const PacketServerApplySkillEffect&) = default;
};

// The effect data followed by the damage word.
struct PacketServerApplySkillDamage {
    static constexpr std::uint16_t command = 0x7b6;

    vosk_game_common::ClientEntityId entity_id;
    vosk_game_common::ClientEntityId caster_entity_id;
    std::int32_t caster_intelligence = 0;
    vosk_data::SkillId skill_id{1};
    std::array<bool, 2> effect_success{};
    // The amount is written as at most 2047.
    vosk_game_common::Damage damage;
    bool is_killed = false;
    bool is_immediate = false;

    [[nodiscard]] static PacketResult<PacketServerApplySkillDamage> read(const Packet& packet);
    [[nodiscard]] vosk_core::Result<Packet> write() const;
    friend bool operator==(const PacketServerApplySkillDamage&, const PacketServerApplySkillDamage&) = default;
};

// The status-effect mask, then one i32 per remaining four bytes (one to three bytes left over are
// ignored).
struct PacketServerUpdateStatusEffects {
    static constexpr std::uint16_t command = 0x7b7;

    vosk_game_common::ClientEntityId entity_id;
    vosk_game_common::StatusEffectTable status_effects{};
    std::vector<std::int32_t> updated_values;

    [[nodiscard]] static PacketResult<PacketServerUpdateStatusEffects> read(const Packet& packet);
    [[nodiscard]] Packet write() const;
    friend bool operator==(const PacketServerUpdateStatusEffects&, const PacketServerUpdateStatusEffects&) = default;
};

// Read only: the client's own request to set a slot is a client packet.
struct PacketServerSetHotbarSlot {
    static constexpr std::uint16_t command = 0x7aa;

    std::size_t slot_index = 0;
    // Empty for a type code that names no hotbar kind.
    std::optional<vosk_game_common::HotbarSlot> slot;

    [[nodiscard]] static PacketResult<PacketServerSetHotbarSlot> read(const Packet& packet);
    friend bool operator==(const PacketServerSetHotbarSlot&, const PacketServerSetHotbarSlot&) = default;
};

} // namespace vosk_network_zarn
