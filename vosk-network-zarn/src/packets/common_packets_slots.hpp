#pragma once

// Wire codes of item slots, equipment and vehicle-part indexes, skill slots and hotbar slots.
// Stateless; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vosk-data/src/equipment_index.hpp"
#include "vosk-game-common/src/hotbar.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-network-common/src/packet.hpp"
#include "vosk-network-zarn/src/packets/packet_encode_error.hpp"
#include "vosk-network-zarn/src/packets/packet_fields.hpp"

namespace vosk_network_zarn {

using vosk_network_common::PacketReader;
using vosk_network_common::PacketResult;
using vosk_network_common::PacketWriter;

// The slot a code addresses: none for 0, codes above 138 and codes that do not decode.
[[nodiscard]] std::optional<vosk_game_common::ItemSlot> decode_item_slot(std::size_t code) noexcept;
// The code of a slot; an inventory index is expected below 30 and is not checked.
[[nodiscard]] std::size_t encode_item_slot(const vosk_game_common::ItemSlot& slot) noexcept;

// Whether the slot's wire code leads back to it: an inventory index of 30 or more would address
// another slot on the server.
[[nodiscard]] bool item_slot_fits(const vosk_game_common::ItemSlot& slot) noexcept;
// Whether page × 30 + index fits the skill slot's byte and names the slot.
[[nodiscard]] bool skill_slot_fits(const vosk_game_common::SkillSlot& slot) noexcept;
// Whether a hotbar slot reads back as itself: its inventory slot fits and its skill index is
// below 30 (page × 30 + index would name another page).
[[nodiscard]] bool hotbar_slot_fits(const std::optional<vosk_game_common::HotbarSlot>& slot) noexcept;
// An item slot code where 0 means none; any other code must name a slot.
[[nodiscard]] PacketResult<std::optional<vosk_game_common::ItemSlot>> decode_optional_item_slot(std::size_t code);
// An item slot code that must name a slot (else InvalidPacket).
[[nodiscard]] PacketResult<vosk_game_common::ItemSlot> decode_required_item_slot(std::size_t code);
// An equipment index code (position + 1) that must name an index (else InvalidPacket).
[[nodiscard]] PacketResult<vosk_data::EquipmentIndex> decode_equipment_index_code(std::size_t code);

namespace wire {

template <>
struct Blank<vosk_game_common::ItemSlot> {
    static vosk_game_common::ItemSlot make() { return {vosk_game_common::ItemSlot::Equipment{}}; }
};

// An item slot by its code in W; a code that names no slot is InvalidPacket. The writer keeps the
// code's low bits.
template <class W>
struct ItemSlotCode {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::ItemSlot& slot) const {
        W code = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, code));
        VOSK_TRY(slot, decode_required_item_slot(code));
        return {};
    }
    void write(PacketWriter& writer, const vosk_game_common::ItemSlot& slot) const {
        Scalar<W>{}.write(writer, static_cast<W>(encode_item_slot(slot)));
    }
};
inline constexpr ItemSlotCode<std::uint8_t> item_slot_u8{};
inline constexpr ItemSlotCode<std::uint16_t> item_slot_u16{};

// An equipment index by its position + 1 in W; a code that names no index is InvalidPacket.
template <class W>
struct EquipmentIndexCode {
    PacketResult<void> read(PacketReader& reader, vosk_data::EquipmentIndex& index) const {
        W code = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, code));
        VOSK_TRY(index, decode_equipment_index_code(code));
        return {};
    }
    void write(PacketWriter& writer, vosk_data::EquipmentIndex index) const {
        Scalar<W>{}.write(writer, static_cast<W>(static_cast<std::size_t>(index) + 1));
    }
};
inline constexpr EquipmentIndexCode<std::uint8_t> equipment_index_u8{};
inline constexpr EquipmentIndexCode<std::uint16_t> equipment_index_u16{};

// A vehicle part index by its position in a u16; any other code is InvalidPacket.
struct VehiclePartIndexU16 {
    PacketResult<void> read(PacketReader& reader, vosk_data::VehiclePartIndex& index) const;
    void write(PacketWriter& writer, vosk_data::VehiclePartIndex index) const;
};
inline constexpr VehiclePartIndexU16 vehicle_part_index_u16{};

// page × 30 + index in 8 bits; the writer keeps only the low 8 bits.
struct SkillSlotU8 {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::SkillSlot& slot) const;
    void write(PacketWriter& writer, const vosk_game_common::SkillSlot& slot) const;
};
inline constexpr SkillSlotU8 skill_slot_u8{};

// A u16: the kind (1 inventory, 2 command, 3 skill, 4 emote, 5 dialog, 6 clan skill) in the low 5
// bits and the index above them. Another kind is none, as is the word 0; an inventory code that
// names no slot is InvalidPacket. An index above 2047 is refused and nothing is written.
struct HotbarSlotU16 {
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::HotbarSlot>& slot) const;
    PacketEncodeResult write(PacketWriter& writer, const std::optional<vosk_game_common::HotbarSlot>& slot) const;
};
inline constexpr HotbarSlotU16 hotbar_slot{};

// An item slot code where 0 means none, in W.
template <class W>
struct OptionalItemSlot {
    PacketResult<void> read(PacketReader& reader, std::optional<vosk_game_common::ItemSlot>& slot) const {
        W code = 0;
        VOSK_CHECK(Scalar<W>{}.read(reader, code));
        VOSK_TRY(slot, decode_optional_item_slot(code));
        return {};
    }
    void write(PacketWriter& writer, const std::optional<vosk_game_common::ItemSlot>& slot) const {
        Scalar<W>{}.write(writer, slot ? static_cast<W>(encode_item_slot(*slot)) : W{0});
    }
};
inline constexpr OptionalItemSlot<std::uint8_t> optional_item_slot_u8{};
inline constexpr OptionalItemSlot<std::uint16_t> optional_item_slot_u16{};

// The item slot codec C, refusing a slot whose code does not lead back to it.
template <class C>
struct CheckedItemSlot {
    C codec;
    template <class T>
    PacketResult<void> read(PacketReader& reader, T& slot) const {
        return codec.read(reader, slot);
    }
    bool write(PacketWriter& writer, const vosk_game_common::ItemSlot& slot) const {
        if (!item_slot_fits(slot)) {
            return false;
        }
        codec.write(writer, slot);
        return true;
    }
    bool write(PacketWriter& writer, const std::optional<vosk_game_common::ItemSlot>& slot) const {
        if (slot && !item_slot_fits(*slot)) {
            return false;
        }
        codec.write(writer, slot);
        return true;
    }
};
inline constexpr CheckedItemSlot<decltype(item_slot_u8)> checked_item_slot_u8{};
inline constexpr CheckedItemSlot<decltype(item_slot_u16)> checked_item_slot_u16{};
inline constexpr CheckedItemSlot<decltype(optional_item_slot_u8)> checked_optional_item_slot_u8{};
inline constexpr CheckedItemSlot<decltype(optional_item_slot_u16)> checked_optional_item_slot_u16{};

struct CheckedSkillSlotU8 {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::SkillSlot& slot) const {
        return skill_slot_u8.read(reader, slot);
    }
    bool write(PacketWriter& writer, const vosk_game_common::SkillSlot& slot) const {
        if (!skill_slot_fits(slot)) {
            return false;
        }
        skill_slot_u8.write(writer, slot);
        return true;
    }
};
inline constexpr CheckedSkillSlotU8 checked_skill_slot_u8{};

// The skill slot code, refused when page × 30 + index does not fit its byte.
struct SkillSlotCodeU8 {
    PacketResult<void> read(PacketReader& reader, vosk_game_common::SkillSlot& slot) const {
        return skill_slot_u8.read(reader, slot);
    }
    bool write(PacketWriter& writer, const vosk_game_common::SkillSlot& slot) const {
        return Narrow<std::uint8_t>{}.write(writer, slot.page * 30 + slot.index);
    }
};
inline constexpr SkillSlotCodeU8 skill_slot_code_u8{};

} // namespace wire

} // namespace vosk_network_zarn
