#include "vosk-network-zarn/src/packets/common_packets_items.hpp"

#include <array>
#include <limits>
#include <type_traits>
#include <variant>

#include "vosk-data-zarn/src/data_decoder.hpp"

namespace vosk_network_zarn {
namespace {

using vosk_data::EquipmentIndex;
using vosk_data::ItemType;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Item;
using vosk_game_common::StackableItem;
using vosk_network_common::PacketError;

constexpr std::uint64_t money_kind_code = 31;
constexpr std::size_t max_combined_item_number = 999;
constexpr std::uint16_t part_life = 1000;

std::uint64_t bits(std::uint64_t value, unsigned first, unsigned width) noexcept {
    return (value >> first) & ((std::uint64_t{1} << width) - 1);
}

std::uint64_t kind_code(ItemType item_type) noexcept {
    return static_cast<std::uint64_t>(item_type) + 1;
}

PacketResult<std::uint64_t> read_u48(PacketReader& reader) {
    VOSK_TRY(const auto bytes, reader.read_fixed_length_bytes(6));
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        value |= std::uint64_t{bytes[i]} << (8 * i);
    }
    return value;
}

void write_u48(PacketWriter& writer, std::uint64_t value) {
    writer.write_u16(static_cast<std::uint16_t>(value));
    writer.write_u32(static_cast<std::uint32_t>(value >> 16));
}

std::optional<vosk_data::ItemReference> reference(std::uint64_t word) noexcept {
    return vosk_data_zarn::decode_item_reference(bits(word, 5, 10), bits(word, 0, 5));
}

std::optional<EquipmentItem> decode_equipment_full(std::uint64_t word) noexcept {
    const auto item = reference(word);
    if (!item || is_stackable_item_type(item->item_type)) {
        return std::nullopt;
    }
    return EquipmentItem{.item = *item,
                         .gem = static_cast<std::uint16_t>(bits(word, 16, 9)),
                         .durability = static_cast<std::uint8_t>(bits(word, 25, 7)),
                         .life = static_cast<std::uint16_t>(bits(word, 32, 10)),
                         .grade = static_cast<std::uint8_t>(bits(word, 44, 4)),
                         .is_crafted = bits(word, 15, 1) != 0,
                         .has_socket = bits(word, 42, 1) != 0,
                         .is_appraised = bits(word, 43, 1) != 0};
}

std::optional<StackableItem> decode_stackable_full(std::uint64_t word) noexcept {
    const auto item = reference(word);
    const auto quantity = static_cast<std::uint32_t>(bits(word, 16, 32));
    if (!item || !is_stackable_item_type(item->item_type) || quantity == 0) {
        return std::nullopt;
    }
    return StackableItem{*item, quantity};
}

std::optional<Item> decode_item_full(std::uint64_t word) noexcept {
    const auto number = bits(word, 5, 10);
    if (number == 0 || number > max_combined_item_number) {
        return std::nullopt;
    }
    const auto item_type = vosk_data_zarn::decode_item_type(bits(word, 0, 5));
    if (!item_type) {
        return std::nullopt;
    }
    if (is_stackable_item_type(*item_type)) {
        const auto stackable = decode_stackable_full(word);
        return stackable ? std::optional(Item{*stackable}) : std::nullopt;
    }
    const auto equipment = decode_equipment_full(word);
    return equipment ? std::optional(Item{*equipment}) : std::nullopt;
}

template <class T>
PacketResult<std::optional<T>> read_word(PacketReader& reader, std::optional<T> (*decode)(std::uint64_t) noexcept) {
    VOSK_TRY(const auto word, read_u48(reader));
    return decode(word);
}

} // namespace

bool is_stackable_item_type(ItemType item_type) noexcept {
    return item_type == ItemType::Consumable || item_type == ItemType::Gem || item_type == ItemType::Material ||
           item_type == ItemType::Quest;
}

PacketResult<std::optional<EquipmentItem>> read_equipment_item_full(PacketReader& reader) {
    return read_word(reader, &decode_equipment_full);
}

PacketEncodeResult write_equipment_item_full(PacketWriter& writer, const std::optional<EquipmentItem>& item) {
    if (!item) {
        write_u48(writer, 0);
        return {};
    }
    if (item->item.item_number > 1023) {
        return std::unexpected(out_of_bounds("PacketEquipmentItemFull.item_number"));
    }
    if (item->gem > 511) {
        return std::unexpected(out_of_bounds("PacketEquipmentItemFull.gem"));
    }
    if (item->durability > 127) {
        return std::unexpected(out_of_bounds("PacketEquipmentItemFull.durability"));
    }
    if (item->life > 1023) {
        return std::unexpected(out_of_bounds("PacketEquipmentItemFull.life"));
    }
    if (item->grade > 15) {
        return std::unexpected(out_of_bounds("PacketEquipmentItemFull.grade"));
    }
    const std::uint64_t word = kind_code(item->item.item_type) | std::uint64_t{item->item.item_number} << 5 |
                               std::uint64_t{item->is_crafted} << 15 | std::uint64_t{item->gem} << 16 |
                               std::uint64_t{item->durability} << 25 | std::uint64_t{item->life} << 32 |
                               std::uint64_t{item->has_socket} << 42 | std::uint64_t{item->is_appraised} << 43 |
                               std::uint64_t{item->grade} << 44;
    write_u48(writer, word);
    return {};
}

PacketResult<std::optional<StackableItem>> read_stackable_item_full(PacketReader& reader) {
    return read_word(reader, &decode_stackable_full);
}

PacketEncodeResult write_stackable_item_full(PacketWriter& writer, const std::optional<StackableItem>& item) {
    if (!item) {
        write_u48(writer, 0);
        return {};
    }
    if (item->item.item_number > 1023) {
        return std::unexpected(out_of_bounds("PacketStackableItemFull.item_number"));
    }
    writer.write_u16(static_cast<std::uint16_t>(item->item.item_number * 32 + kind_code(item->item.item_type)));
    writer.write_u32(item->quantity);
    return {};
}

std::optional<Item> decode_item_full_bytes(PacketBytes bytes) noexcept {
    PacketReader reader(bytes);
    const auto word = read_u48(reader);
    return word ? decode_item_full(*word) : std::nullopt;
}

PacketResult<std::optional<Item>> read_item_full(PacketReader& reader) {
    return read_word(reader, &decode_item_full);
}

PacketEncodeResult write_item_full(PacketWriter& writer, const std::optional<Item>& item) {
    if (!item) {
        write_u48(writer, 0);
        return {};
    }
    if (const auto* stackable = std::get_if<StackableItem>(&item->value)) {
        return write_stackable_item_full(writer, *stackable);
    }
    return write_equipment_item_full(writer, std::get<EquipmentItem>(item->value));
}

PacketResult<std::optional<vosk_game_common::DroppedItem>> read_item_or_money_full(PacketReader& reader) {
    VOSK_TRY(const auto word, read_u48(reader));
    if (bits(word, 0, 5) == money_kind_code) {
        const auto amount = bits(word, 16, 32);
        if (amount == 0) {
            return std::optional<vosk_game_common::DroppedItem>();
        }
        return vosk_game_common::DroppedItem{vosk_game_common::Money{static_cast<std::int64_t>(amount)}};
    }
    const auto item = decode_item_full(word);
    return item ? std::optional(vosk_game_common::DroppedItem{*item}) : std::nullopt;
}

void write_item_full_money(PacketWriter& writer, vosk_game_common::Money money) {
    writer.write_u16(static_cast<std::uint16_t>(money_kind_code));
    writer.write_u32(static_cast<std::uint32_t>(money.value));
}

PacketResult<std::optional<EquipmentItem>> read_equipment_item_part(PacketReader& reader, ItemType item_type) {
    VOSK_TRY(const auto word, reader.read_u32());
    const auto number = bits(word, 0, 10);
    if (number == 0 || is_stackable_item_type(item_type)) {
        return std::optional<EquipmentItem>();
    }
    return EquipmentItem{.item = {item_type, number},
                         .gem = static_cast<std::uint16_t>(bits(word, 10, 9)),
                         .durability = 0,
                         .life = part_life,
                         .grade = static_cast<std::uint8_t>(bits(word, 20, 4)),
                         .is_crafted = false,
                         .has_socket = bits(word, 19, 1) != 0,
                         .is_appraised = false};
}

PacketEncodeResult write_equipment_item_part(PacketWriter& writer, const std::optional<EquipmentItem>& item) {
    if (!item) {
        writer.write_u32(0);
        return {};
    }
    if (item->item.item_number > 1023) {
        return std::unexpected(out_of_bounds("PacketEquipmentItemPart.item_number"));
    }
    if (item->gem > 511) {
        return std::unexpected(out_of_bounds("PacketEquipmentItemPart.gem"));
    }
    if (item->grade > 15) {
        return std::unexpected(out_of_bounds("PacketEquipmentItemPart.grade"));
    }
    writer.write_u32(static_cast<std::uint32_t>(item->item.item_number | std::size_t{item->gem} << 10 |
                                                std::size_t{item->has_socket} << 19 | std::size_t{item->grade} << 20));
    return {};
}

PacketResult<std::optional<StackableItem>> read_equipment_ammo_part(PacketReader& reader) {
    VOSK_TRY(const auto word, reader.read_u16());
    const auto item = reference(word);
    if (!item || !is_stackable_item_type(item->item_type)) {
        return std::optional<StackableItem>();
    }
    return StackableItem{*item, vosk_game_common::max_stack_quantity};
}

PacketEncodeResult write_equipment_ammo_part(PacketWriter& writer, const std::optional<StackableItem>& item) {
    if (!item) {
        writer.write_u16(0);
        return {};
    }
    if (item->item.item_number > 1023) {
        return std::unexpected(out_of_bounds("PacketEquipmentAmmoPart.item_number"));
    }
    writer.write_u16(static_cast<std::uint16_t>(item->item.item_number * 32 + kind_code(item->item.item_type)));
    return {};
}

namespace {

struct VisiblePart {
    EquipmentIndex index;
    ItemType item_type;
};

constexpr std::array<VisiblePart, 8> visible_parts = {{
    {EquipmentIndex::Head, ItemType::Head},
    {EquipmentIndex::Body, ItemType::Body},
    {EquipmentIndex::Hands, ItemType::Hands},
    {EquipmentIndex::Feet, ItemType::Feet},
    {EquipmentIndex::Face, ItemType::Face},
    {EquipmentIndex::Back, ItemType::Back},
    {EquipmentIndex::Weapon, ItemType::Weapon},
    {EquipmentIndex::SubWeapon, ItemType::SubWeapon},
}};

} // namespace

PacketResult<vosk_game_common::Equipment> read_equipment_visible_part(PacketReader& reader) {
    vosk_game_common::Equipment equipment;
    for (const auto& part : visible_parts) {
        VOSK_TRY(equipment.equipped_items[static_cast<std::size_t>(part.index)],
                 read_equipment_item_part(reader, part.item_type));
    }
    return equipment;
}

PacketEncodeResult write_equipment_visible_part(PacketWriter& writer, const vosk_game_common::Equipment& equipment) {
    for (const auto& part : visible_parts) {
        VOSK_CHECK(write_equipment_item_part(writer, equipment.equipped_items[static_cast<std::size_t>(part.index)]));
    }
    return {};
}

PacketResult<Item> read_required_item_full(PacketReader& reader) {
    VOSK_TRY(auto item, read_item_full(reader));
    if (!item) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    return std::move(*item);
}

PacketEncodeResult write_required_item_full(PacketWriter& writer, const Item& item) {
    return write_item_full(writer, item);
}

namespace wire {

PacketResult<void> DroppedItemFull::read(PacketReader& reader, vosk_game_common::DroppedItem& item) const {
    VOSK_TRY(auto dropped, read_item_or_money_full(reader));
    if (!dropped) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    item = std::move(*dropped);
    return {};
}

bool DroppedItemFull::fits(const vosk_game_common::DroppedItem& item) const noexcept {
    const auto* money = std::get_if<vosk_game_common::Money>(&item.value);
    return money == nullptr || (money->value >= 0 && money->value <= std::numeric_limits<std::uint32_t>::max());
}

PacketEncodeResult DroppedItemFull::write(PacketWriter& writer, const vosk_game_common::DroppedItem& item) const {
    if (const auto* money = std::get_if<vosk_game_common::Money>(&item.value)) {
        write_item_full_money(writer, *money);
        return {};
    }
    return write_item_full(writer, std::get<Item>(item.value));
}

} // namespace wire

} // namespace vosk_network_zarn
