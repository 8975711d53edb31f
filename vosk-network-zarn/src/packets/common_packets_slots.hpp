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

PacketResult<vosk_game_common::ItemSlot> read_item_slot_u8(PacketReader& reader);
void write_item_slot_u8(PacketWriter& writer, const vosk_game_common::ItemSlot& slot);
PacketResult<vosk_game_common::ItemSlot> read_item_slot_u16(PacketReader& reader);
void write_item_slot_u16(PacketWriter& writer, const vosk_game_common::ItemSlot& slot);

PacketResult<vosk_data::EquipmentIndex> read_equipment_index_u8(PacketReader& reader);
void write_equipment_index_u8(PacketWriter& writer, vosk_data::EquipmentIndex index);
PacketResult<vosk_data::EquipmentIndex> read_equipment_index_u16(PacketReader& reader);
void write_equipment_index_u16(PacketWriter& writer, vosk_data::EquipmentIndex index);

PacketResult<vosk_data::VehiclePartIndex> read_vehicle_part_index_u16(PacketReader& reader);
void write_vehicle_part_index_u16(PacketWriter& writer, vosk_data::VehiclePartIndex index);

// page × 30 + index in 8 bits; the writer keeps only the low 8 bits.
PacketResult<vosk_game_common::SkillSlot> read_skill_slot_u8(PacketReader& reader);
void write_skill_slot_u8(PacketWriter& writer, const vosk_game_common::SkillSlot& slot);

// None is the word 0; an index above 2047 is refused and nothing is written.
PacketResult<std::optional<vosk_game_common::HotbarSlot>> read_hotbar_slot(PacketReader& reader);
PacketEncodeResult write_hotbar_slot(PacketWriter& writer, const std::optional<vosk_game_common::HotbarSlot>& slot);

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

namespace wire {

template <>
struct Blank<vosk_game_common::ItemSlot> {
    static vosk_game_common::ItemSlot make() { return {vosk_game_common::ItemSlot::Equipment{}}; }
};

// A codec over one of the read/write pairs above.
template <auto read_value, auto write_value>
struct Pair {
    template <class T>
    PacketResult<void> read(PacketReader& reader, T& value) const {
        VOSK_TRY(value, read_value(reader));
        return {};
    }
    template <class T>
    auto write(PacketWriter& writer, const T& value) const {
        return write_value(writer, value);
    }
};

// A codec over a reader that fills a value in place and its writer.
template <auto read_value, auto write_value>
struct InPlace {
    template <class T>
    PacketResult<void> read(PacketReader& reader, T& value) const {
        return read_value(reader, value);
    }
    template <class T>
    auto write(PacketWriter& writer, const T& value) const {
        return write_value(writer, value);
    }
};

inline constexpr Pair<read_item_slot_u8, write_item_slot_u8> item_slot_u8{};
inline constexpr Pair<read_item_slot_u16, write_item_slot_u16> item_slot_u16{};
inline constexpr Pair<read_equipment_index_u8, write_equipment_index_u8> equipment_index_u8{};
inline constexpr Pair<read_equipment_index_u16, write_equipment_index_u16> equipment_index_u16{};
inline constexpr Pair<read_vehicle_part_index_u16, write_vehicle_part_index_u16> vehicle_part_index_u16{};
inline constexpr Pair<read_skill_slot_u8, write_skill_slot_u8> skill_slot_u8{};
inline constexpr Pair<read_hotbar_slot, write_hotbar_slot> hotbar_slot{};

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
        write_skill_slot_u8(writer, slot);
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
