/*
 * Converts items between the game's structures and the bit-packed words of 48, 32 or 16 bits used
 * in packets. Each layout is described once as a list of fields, which BitReader runs to unpack a
 * word and BitWriter to pack one. On reading, a word that holds no usable item becomes an empty
 * optional and the read still succeeds; the required and dropped forms turn that into
 * InvalidPacket. On writing, write_word packs all fields first and emits the word only if each one
 * fits.
 */
#include "vosk-network-zarn/src/packets/common_packets_items.hpp"

#include <array>
#include <limits>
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
// The 10-bit number field could hold up to 1023; decode_item_full rejects 1000-1023.
constexpr std::size_t max_combined_item_number = 999;
constexpr std::uint16_t part_life = 1000;

// The width must stay below 64 for the shift to be defined. For the word 675, bits 0-4 give 3 and
// the ten bits from 5 give 21.
std::uint64_t bits(std::uint64_t value, unsigned first, unsigned width) noexcept {
    return (value >> first) & ((std::uint64_t{1} << width) - 1);
}

// Adding one gives a type with value 0 a non-zero code, which keeps it apart from the all-zero
// word that stands for no item.
std::uint64_t kind_code(ItemType item_type) noexcept {
    return static_cast<std::uint64_t>(item_type) + 1;
}

// The fields of a bit-packed form, each described once by `bits(name, member, first, width)` and
// run by the two visitors below.
struct BitReader {
    std::uint64_t word;
    template <class T>
    void operator()(const char*, T& value, unsigned first, unsigned width) const {
        // The cast goes to the member's own type, so one visitor serves flags and numbers of any
        // width. The name is needed only when writing.
        value = static_cast<T>(bits(word, first, width));
    }
};

// Packs the fields into `word`; the first value wider than its field is `refused`.
struct BitWriter {
    std::uint64_t word = 0;
    const char* refused = nullptr;
    template <class T>
    void operator()(const char* name, const T& value, unsigned first, unsigned width) {
        const auto raw = static_cast<std::uint64_t>(value);
        // A negative value turns into a huge unsigned one and is refused as well. For the 7-bit
        // durability 127 passes, while 128 >> 7 is 1 and is refused.
        if (raw >> width != 0) {
            refused = refused != nullptr ? refused : name;
        }
        // A value that is too wide is still merged and can disturb higher fields, so the word must
        // not be used once `refused` is set.
        word |= raw << first;
    }
};

// E is deduced as the plain type for reading and as the const type for writing, so one list serves
// both. The item kind in bits 0-4 is not listed, because the callers handle it.
template <class Bits, class E>
void equipment_full_bits(Bits& bits, E& item) {
    bits("item_number", item.item.item_number, 5, 10);
    bits("is_crafted", item.is_crafted, 15, 1);
    bits("gem", item.gem, 16, 9);
    bits("durability", item.durability, 25, 7);
    bits("life", item.life, 32, 10);
    bits("has_socket", item.has_socket, 42, 1);
    bits("is_appraised", item.is_appraised, 43, 1);
    bits("grade", item.grade, 44, 4);
}

// This form carries no item kind; the reader must already know it from the slot. Bits 24-31 are
// left zero.
template <class Bits, class E>
void equipment_part_bits(Bits& bits, E& item) {
    bits("item_number", item.item.item_number, 0, 10);
    bits("gem", item.gem, 10, 9);
    bits("has_socket", item.has_socket, 19, 1);
    bits("grade", item.grade, 20, 4);
}

// The ammunition part: the stackable form's low 16 bits.
template <class Bits, class S>
void ammo_bits(Bits& bits, S& item) {
    bits("item_number", item.item.item_number, 5, 10);
}

template <class Bits, class S>
void stackable_bits(Bits& bits, S& item) {
    ammo_bits(bits, item);
    // Bit 15 belongs to no field and is written as zero; the quantity fills bits 16-47.
    bits("quantity", item.quantity, 16, 32);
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
    // The low 16 bits go first and the next 32 follow, matching the byte order read_u48 assembles.
    // Bits above 47 are dropped.
    wire::u16.write(writer, static_cast<std::uint16_t>(value));
    wire::u32.write(writer, static_cast<std::uint32_t>(value >> 16));
}

std::optional<vosk_data::ItemReference> reference(std::uint64_t word) noexcept {
    return vosk_data_zarn::decode_item_reference(bits(word, 5, 10), bits(word, 0, 5));
}

std::optional<EquipmentItem> decode_equipment_full(std::uint64_t word) noexcept {
    const auto item = reference(word);
    // Stackable kinds use the bits from 16 up as a quantity, so reading them as equipment fields
    // would give nonsense.
    if (!item || is_stackable_item_type(item->item_type)) {
        return std::nullopt;
    }
    EquipmentItem equipment{.item = *item};
    BitReader reader{word};
    equipment_full_bits(reader, equipment);
    return equipment;
}

// A quantity of zero counts as no item, just like an unknown reference or a kind that is not
// stackable.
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
    // Number 0 covers the all-zero word of an empty slot.
    if (number == 0 || number > max_combined_item_number) {
        return std::nullopt;
    }
    const auto item_type = vosk_data_zarn::decode_item_type(bits(word, 0, 5));
    if (!item_type) {
        return std::nullopt;
    }
    // The kind decides which layout the bits from 15 up follow, so it has to be decoded before
    // anything else in the word.
    if (is_stackable_item_type(*item_type)) {
        const auto stackable = decode_stackable_full(word);
        return stackable ? std::optional(Item{*stackable}) : std::nullopt;
    }
    const auto equipment = decode_equipment_full(word);
    return equipment ? std::optional(Item{*equipment}) : std::nullopt;
}

template <class T>
PacketResult<void> read_word(PacketReader& reader, std::optional<T>& item,
                             std::optional<T> (*decode)(std::uint64_t) noexcept) {
    VOSK_TRY(const auto word, read_u48(reader));
    // The word has been consumed even when it does not decode, so the reader stands at the next
    // field either way.
    item = decode(word);
    return {};
}

// How a bit-packed form is written: its name in refusals, its fields, whether its kind code is in
// the low 5 bits, and how many bytes the word takes.
template <class T>
struct PackedForm {
    const char* name;
    void (*describe)(BitWriter&, const T&);
    bool with_kind;
    void (*write)(PacketWriter&, std::uint64_t);
};

// Writes the word of `item`, or 0 for none; a field that does not fit is refused, naming it.
template <class T>
PacketEncodeResult write_word(PacketWriter& writer, const PackedForm<T>& form, const std::optional<T>& item) {
    if (!item) {
        form.write(writer, 0);
        return {};
    }
    // Starting from the kind code fills bits 0-4, and the visitor then merges in the other fields
    // above them.
    BitWriter bits_writer{form.with_kind ? kind_code(item->item.item_type) : 0};
    form.describe(bits_writer, *item);
    // Checked before anything is written, so a refused item adds no bytes. A gem of 600 does not
    // fit its 9 bits and is reported as "PacketEquipmentItemFull.gem".
    if (bits_writer.refused != nullptr) {
        return std::unexpected(out_of_bounds(fmt::format("{}.{}", form.name, bits_writer.refused)));
    }
    form.write(writer, bits_writer.word);
    return {};
}

void write_u32_word(PacketWriter& writer, std::uint64_t word) {
    wire::u32.write(writer, static_cast<std::uint32_t>(word));
}

void write_u16_word(PacketWriter& writer, std::uint64_t word) {
    wire::u16.write(writer, static_cast<std::uint16_t>(word));
}

// Taking the address with this target type instantiates the field list for BitWriter and a const
// item. The part form has `with_kind` false because its bits 0-9 already hold the item number.
constexpr PackedForm<EquipmentItem> equipment_full_form{"PacketEquipmentItemFull", &equipment_full_bits, true,
                                                        &write_u48};
constexpr PackedForm<StackableItem> stackable_full_form{"PacketStackableItemFull", &stackable_bits, true, &write_u48};
constexpr PackedForm<StackableItem> ammo_part_form{"PacketEquipmentAmmoPart", &ammo_bits, true, &write_u16_word};
constexpr PackedForm<EquipmentItem> equipment_part_form{"PacketEquipmentItemPart", &equipment_part_bits, false,
                                                        &write_u32_word};

} // namespace

bool is_stackable_item_type(ItemType item_type) noexcept {
    return item_type == ItemType::Consumable || item_type == ItemType::Gem || item_type == ItemType::Material ||
           item_type == ItemType::Quest;
}

// Fewer than six bytes give no item, and bytes after the sixth are ignored.
std::optional<Item> decode_item_full_bytes(PacketBytes bytes) noexcept {
    PacketReader reader(bytes);
    const auto word = read_u48(reader);
    return word ? decode_item_full(*word) : std::nullopt;
}

namespace wire {

PacketResult<void> EquipmentItemFull::read(PacketReader& reader, std::optional<EquipmentItem>& item) const {
    return read_word(reader, item, &decode_equipment_full);
}

PacketEncodeResult EquipmentItemFull::write(PacketWriter& writer, const std::optional<EquipmentItem>& item) const {
    return write_word(writer, equipment_full_form, item);
}

PacketResult<void> StackableItemFull::read(PacketReader& reader, std::optional<StackableItem>& item) const {
    return read_word(reader, item, &decode_stackable_full);
}

PacketEncodeResult StackableItemFull::write(PacketWriter& writer, const std::optional<StackableItem>& item) const {
    return write_word(writer, stackable_full_form, item);
}

PacketResult<void> ItemFull::read(PacketReader& reader, std::optional<Item>& item) const {
    return read_word(reader, item, &decode_item_full);
}

// Picks the layout by the variant's alternative, mirroring the choice decode_item_full makes from
// the kind.
PacketEncodeResult ItemFull::write(PacketWriter& writer, const std::optional<Item>& item) const {
    if (!item) {
        write_u48(writer, 0);
        return {};
    }
    if (const auto* stackable = std::get_if<StackableItem>(&item->value)) {
        return stackable_item_full.write(writer, *stackable);
    }
    return equipment_item_full.write(writer, std::get<EquipmentItem>(item->value));
}

PacketResult<void> RequiredItemFull::read(PacketReader& reader, Item& item) const {
    std::optional<Item> read;
    VOSK_CHECK(item_full.read(reader, read));
    // An empty slot is legal for item_full but not here. `item` keeps its old value on this path.
    if (!read) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    item = std::move(*read);
    return {};
}

PacketEncodeResult RequiredItemFull::write(PacketWriter& writer, const Item& item) const {
    return item_full.write(writer, item);
}

PacketResult<void> EquipmentAmmoPart::read(PacketReader& reader, std::optional<StackableItem>& item) const {
    VOSK_TRY(const auto word, reader.read_u16());
    const auto reference_read = reference(word);
    // Clears any earlier value, so a word without usable ammunition leaves the slot empty.
    item.reset();
    if (reference_read && is_stackable_item_type(reference_read->item_type)) {
        // The 16-bit word has no quantity, so the maximum stack stands in for it. The quantity of
        // a written item is therefore not recovered by reading it back.
        item = StackableItem{*reference_read, vosk_game_common::max_stack_quantity};
    }
    return {};
}

PacketEncodeResult EquipmentAmmoPart::write(PacketWriter& writer, const std::optional<StackableItem>& item) const {
    return write_word(writer, ammo_part_form, item);
}

PacketResult<void> EquipmentItemPart::read(PacketReader& reader, std::optional<EquipmentItem>& item) const {
    VOSK_TRY(const auto word, reader.read_u32());
    item.reset();
    // Item number 0 means an empty slot, whatever the other bits hold.
    if (bits(word, 0, 10) == 0 || is_stackable_item_type(item_type)) {
        return {};
    }
    // Durability, life and the two flags are absent from this form and get fixed values; the
    // visitor below fills in number, gem, socket and grade.
    EquipmentItem part{
        .item = {item_type, 0}, .durability = 0, .life = part_life, .is_crafted = false, .is_appraised = false};
    BitReader bits_reader{word};
    equipment_part_bits(bits_reader, part);
    item = part;
    return {};
}

PacketEncodeResult EquipmentItemPart::write(PacketWriter& writer, const std::optional<EquipmentItem>& item) const {
    return write_word(writer, equipment_part_form, item);
}

namespace {

struct VisiblePart {
    EquipmentIndex index;
    ItemType item_type;
};

// The order is the wire order. The 32-bit words carry no kind, so moving an entry would assign
// items to the wrong slots; reading and writing share this list to stay in step.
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

PacketResult<void> EquipmentVisiblePart::read(PacketReader& reader, vosk_game_common::Equipment& equipment) const {
    // Slots outside the visible list are not sent, so they end up empty instead of keeping old
    // items.
    equipment = {};
    for (const auto& part : visible_parts) {
        VOSK_CHECK(EquipmentItemPart{part.item_type}.read(
            reader, equipment.equipped_items[static_cast<std::size_t>(part.index)]));
    }
    return {};
}

PacketEncodeResult EquipmentVisiblePart::write(PacketWriter& writer,
                                               const vosk_game_common::Equipment& equipment) const {
    for (const auto& part : visible_parts) {
        VOSK_CHECK(EquipmentItemPart{part.item_type}.write(
            writer, equipment.equipped_items[static_cast<std::size_t>(part.index)]));
    }
    return {};
}

PacketResult<void> DroppedItemFull::read(PacketReader& reader, vosk_game_common::DroppedItem& item) const {
    VOSK_TRY(const auto word, read_u48(reader));
    // Tested before item decoding, because for money bits 16-47 are an amount. An amount of 500 is
    // the word 31 | 500 << 16 = 0x1F4001F.
    if (bits(word, 0, 5) == money_kind_code) {
        const auto amount = bits(word, 16, 32);
        if (amount == 0) {
            return std::unexpected(PacketError::InvalidPacket);
        }
        item = vosk_game_common::DroppedItem{vosk_game_common::Money{static_cast<std::int64_t>(amount)}};
        return {};
    }
    auto decoded = decode_item_full(word);
    if (!decoded) {
        return std::unexpected(PacketError::InvalidPacket);
    }
    item = vosk_game_common::DroppedItem{std::move(*decoded)};
    return {};
}

// `write` narrows money to 32 bits without an error, so amounts have to pass this test first.
// Items always pass it, as their fields are checked while being written.
bool DroppedItemFull::fits(const vosk_game_common::DroppedItem& item) const noexcept {
    const auto* money = std::get_if<vosk_game_common::Money>(&item.value);
    return money == nullptr || (money->value >= 0 && money->value <= std::numeric_limits<std::uint32_t>::max());
}

PacketEncodeResult DroppedItemFull::write(PacketWriter& writer, const vosk_game_common::DroppedItem& item) const {
    if (const auto* money = std::get_if<vosk_game_common::Money>(&item.value)) {
        write_u48(writer, money_kind_code | static_cast<std::uint64_t>(static_cast<std::uint32_t>(money->value)) << 16);
        return {};
    }
    return item_full.write(writer, std::get<Item>(item.value));
}

} // namespace wire

} // namespace vosk_network_zarn
