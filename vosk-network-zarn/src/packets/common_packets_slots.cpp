/*
 * Translates item, skill and hotbar slots to and from the numbers used on the wire. Item slots
 * share a single code space cut into consecutive ranges, and the encoder and decoder rest on the
 * same base constants. Hotbar words build on that: an inventory entry carries an item slot code as
 * its index, and a skill entry carries a page and index folded into one number. The fit checks
 * tell beforehand whether a slot survives the trip, while the codecs at the end do the reading and
 * writing.
 */
#include "vosk-network-zarn/src/packets/common_packets_slots.hpp"

#include <variant>

#include "vosk-core/src/overloaded.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_game_common::HotbarSlot;
using vosk_game_common::InventoryPageType;
using vosk_game_common::ItemSlot;
using vosk_network_common::PacketError;

// Item slot codes run 1 to 11 for equipment, 12 to 131 for four inventory pages of 30, 132 to 134
// for ammo and 135 to 138 for vehicle parts. Moving one base shifts the meaning of codes on both
// the reading and the writing side.
constexpr std::size_t inventory_base = 12;
constexpr std::size_t inventory_page_size = 30;
constexpr std::size_t ammo_base = 132;
constexpr std::size_t vehicle_base = 135;
constexpr std::size_t last_item_slot = 138;
constexpr std::size_t skill_page_size = 30;
// The largest value of the 11 bits left above the 5-bit type in a 16-bit word.
constexpr std::uint16_t hotbar_index_limit = 2047;

template <class E>
std::size_t position(E value) noexcept {
    return static_cast<std::size_t>(value);
}

// The hotbar word's type and index, before the index is range-checked.
std::pair<std::uint16_t, std::size_t> hotbar_fields(const HotbarSlot& slot) {
    using Fields = std::pair<std::uint16_t, std::size_t>;
    // The index stays a std::size_t so that a value too large for the word is still visible to the
    // writer's range check instead of being cut here.
    return std::visit(vosk_core::Overloaded{
                          [](const HotbarSlot::Inventory& s) -> Fields {
                              return {1, encode_item_slot(s.item_slot)};
                          },
                          [](const HotbarSlot::Command& s) -> Fields {
                              return {2, s.command};
                          },
                          [](const HotbarSlot::Skill& s) -> Fields {
                              // Page 2, index 5 becomes 2 × 30 + 5 = 65.
                              return {3, s.skill_slot.page * skill_page_size + s.skill_slot.index};
                          },
                          [](const HotbarSlot::Emote& s) -> Fields {
                              return {4, s.emote};
                          },
                          [](const HotbarSlot::Dialog& s) -> Fields {
                              return {5, s.dialog};
                          },
                          [](const HotbarSlot::ClanSkill& s) -> Fields {
                              return {6, s.clan_skill};
                          },
                      },
                      slot.value);
}

// The hotbar slot a word names.
PacketResult<std::optional<HotbarSlot>> decode_hotbar_slot(std::uint16_t word) {
    // The word 2083 splits into type 2083 & 31 = 3 and index 2083 >> 5 = 65, which is skill page
    // 2, index 5.
    const std::uint16_t type = word & 0x1F;
    const std::uint16_t index = word >> 5;
    switch (type) {
    case 1: {
        // The one type whose index can be refused; the others take any 11-bit value as it comes.
        const auto slot = decode_item_slot(index);
        if (!slot) {
            return std::unexpected(PacketError::InvalidPacket);
        }
        return HotbarSlot{HotbarSlot::Inventory{*slot}};
    }
    case 2:
        return HotbarSlot{HotbarSlot::Command{index}};
    case 3:
        return HotbarSlot{HotbarSlot::Skill{{index / skill_page_size, index % skill_page_size}}};
    case 4:
        return HotbarSlot{HotbarSlot::Emote{index}};
    case 5:
        return HotbarSlot{HotbarSlot::Dialog{index}};
    case 6:
        return HotbarSlot{HotbarSlot::ClanSkill{index}};
    // An unknown type reads as an empty slot and its index is dropped, so such a word does not
    // write back as it was.
    default:
        return std::optional<HotbarSlot>();
    }
}

} // namespace

std::optional<ItemSlot> decode_item_slot(std::size_t code) noexcept {
    // The upper bound matters because whatever passes the range tests below falls through to the
    // vehicle part decoder.
    if (code == 0 || code > last_item_slot) {
        return std::nullopt;
    }
    // The ranges are tested in ascending order, so each test relies on the earlier ones for its
    // lower bound and the subtractions below cannot wrap. Equipment codes go to the decoder
    // without an offset, as they start at 1.
    if (code < inventory_base) {
        const auto index = vosk_data_zarn::decode_equipment_index(code);
        return index ? std::optional(ItemSlot{ItemSlot::Equipment{*index}}) : std::nullopt;
    }
    if (code < ammo_base) {
        // Code 75 gives offset 63, hence page 63 / 30 = 2 and index 63 % 30 = 3.
        const std::size_t offset = code - inventory_base;
        return ItemSlot{ItemSlot::Inventory{static_cast<InventoryPageType>(offset / inventory_page_size),
                                            offset % inventory_page_size}};
    }
    if (code < vehicle_base) {
        const auto index = vosk_data_zarn::decode_ammo_index(code - ammo_base);
        return index ? std::optional(ItemSlot{ItemSlot::Ammo{*index}}) : std::nullopt;
    }
    const auto index = vosk_data_zarn::decode_vehicle_part_index(code - vehicle_base);
    return index ? std::optional(ItemSlot{ItemSlot::Vehicle{*index}}) : std::nullopt;
}

std::size_t encode_item_slot(const ItemSlot& slot) noexcept {
    return std::visit(vosk_core::Overloaded{
                          [](const ItemSlot::Equipment& s) -> std::size_t { return position(s.index) + 1; },
                          [](const ItemSlot::Inventory& s) -> std::size_t {
                              // The inverse of the decoder's division: page 2, index 3 gives 12 +
                              // 60 + 3 = 75.
                              return inventory_base + position(s.page_type) * inventory_page_size + s.index;
                          },
                          [](const ItemSlot::Ammo& s) -> std::size_t { return ammo_base + position(s.index); },
                          [](const ItemSlot::Vehicle& s) -> std::size_t { return vehicle_base + position(s.index); },
                      },
                      slot.value);
}

bool item_slot_fits(const ItemSlot& slot) noexcept {
    // Encoding and decoding again catches an index that spills into the next range. Page 0, index
    // 30 encodes to 42, which decodes to page 1, index 0, so the comparison fails.
    return decode_item_slot(encode_item_slot(slot)) == slot;
}

bool skill_slot_fits(const vosk_game_common::SkillSlot& slot) noexcept {
    // The index test comes first and keeps 255 - index from going below zero. Index 15 allows page
    // 8, as 240 / 30 = 8 and the code is exactly 255; index 16 allows only page 7.
    return slot.index < skill_page_size && slot.page <= (255 - slot.index) / skill_page_size;
}

bool hotbar_slot_fits(const std::optional<HotbarSlot>& slot) noexcept {
    if (!slot) {
        return true;
    }
    if (const auto* inventory = std::get_if<HotbarSlot::Inventory>(&slot->value)) {
        return item_slot_fits(inventory->item_slot);
    }
    const auto* skill = std::get_if<HotbarSlot::Skill>(&slot->value);
    // A skill at page 0, index 35 would read back as page 1, index 5. The 2047 limit is not tested
    // here; the hotbar writer enforces it.
    return skill == nullptr || skill->skill_slot.index < skill_page_size;
}

PacketResult<ItemSlot> decode_required_item_slot(std::size_t code) {
    const auto slot = decode_item_slot(code);
    if (!slot) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return *slot;
}

PacketResult<std::optional<ItemSlot>> decode_optional_item_slot(std::size_t code) {
    // Zero has to be caught first, because the required form treats it as an error.
    if (code == 0) {
        return std::nullopt;
    }
    return decode_required_item_slot(code);
}

PacketResult<vosk_data::EquipmentIndex> decode_equipment_index_code(std::size_t code) {
    // Asks the equipment decoder directly, so codes of inventory, ammo or vehicle slots get no
    // special treatment here.
    const auto index = vosk_data_zarn::decode_equipment_index(code);
    if (!index) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return *index;
}

namespace wire {

PacketResult<void> VehiclePartIndexU16::read(PacketReader& reader, vosk_data::VehiclePartIndex& index) const {
    VOSK_TRY(const auto code, reader.read_u16());
    // The code is the bare position from 0, without the base of 135 that item slot codes add.
    const auto decoded = vosk_data_zarn::decode_vehicle_part_index(code);
    if (!decoded) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    index = *decoded;
    return {};
}

void VehiclePartIndexU16::write(PacketWriter& writer, vosk_data::VehiclePartIndex index) const {
    wire::u16.write(writer, static_cast<std::uint16_t>(position(index)));
}

PacketResult<void> SkillSlotU8::read(PacketReader& reader, vosk_game_common::SkillSlot& slot) const {
    VOSK_TRY(const auto code, reader.read_u8());
    // Every byte yields a slot, the highest being 255 as page 8, index 15.
    slot = vosk_game_common::SkillSlot{code / skill_page_size, code % skill_page_size};
    return {};
}

void SkillSlotU8::write(PacketWriter& writer, const vosk_game_common::SkillSlot& slot) const {
    // Page 9, index 0 makes 270, which is cut to 14 and reads back as page 0, index 14. Callers
    // that need a refusal instead use the checked codec.
    wire::u8.write(writer, static_cast<std::uint8_t>(slot.page * skill_page_size + slot.index));
}

PacketResult<void> HotbarSlotU16::read(PacketReader& reader, std::optional<HotbarSlot>& slot) const {
    VOSK_TRY(const auto word, reader.read_u16());
    VOSK_TRY(slot, decode_hotbar_slot(word));
    return {};
}

PacketEncodeResult HotbarSlotU16::write(PacketWriter& writer, const std::optional<HotbarSlot>& slot) const {
    if (!slot) {
        // Type 0 is not a known kind, so the word reads back as empty.
        wire::u16.write(writer, 0);
        return {};
    }
    const auto [type, index] = hotbar_fields(*slot);
    // Checked before anything is written, so a refusal leaves the writer untouched. Skill page 68,
    // index 7 gives 2047 and passes; index 8 on that page is refused.
    if (index > hotbar_index_limit) {
        return std::unexpected(out_of_bounds("PacketHotbarSlot.index"));
    }
    // The shift binds tighter than the or: type 3 with index 65 gives 2080 | 3 = 2083. With the
    // index at most 2047, the word stays within 16 bits.
    wire::u16.write(writer, static_cast<std::uint16_t>(type | index << 5));
    return {};
}

} // namespace wire

} // namespace vosk_network_zarn
