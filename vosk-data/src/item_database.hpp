#pragma once

// The definition of every item: one list per item kind, entry n the optional definition of item
// number n, plus the item grades. Immutable after the build and shared read-only; any thread may
// read it without locking. Names and descriptions borrow from the string database, which the
// database keeps alive.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "vosk-data/src/ability_type.hpp"
#include "vosk-data/src/equipment_index.hpp"
#include "vosk-data/src/fixed_list.hpp"
#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_class.hpp"
#include "vosk-data/src/item_reference.hpp"
#include "vosk-data/src/item_type.hpp"
#include "vosk-data/src/vehicle_type.hpp"

namespace vosk_data {

class StringDatabase;

using AbilityValue = std::pair<AbilityType, std::int32_t>;

// The part common to every kind of item.
struct BaseItemData {
    ItemReference id;
    std::string_view name;
    std::string_view description;
    ItemClass class_ = ItemClass::Class0; // `class` is a keyword
    std::uint32_t base_price = 0;
    std::uint32_t price_rate = 0;
    std::uint32_t value_7 = 0;
    std::uint32_t quality = 0;
    std::uint32_t icon_index = 0;
    std::uint32_t field_model_index = 0;
    OptionalId<SoundId> equip_sound_id;
    std::uint32_t value_12 = 0;
    std::uint32_t value_13 = 0;
    std::uint32_t value_14 = 0;
    std::uint32_t value_15 = 0;
    OptionalId<JobClassId> equip_job_class_requirement;
    FixedList<std::size_t, 2> equip_union_requirement;
    FixedList<AbilityValue, 2> equip_ability_requirement;
    FixedList<std::int32_t, 2> values_23_26;
    FixedList<AbilityValue, 2> add_ability;
    std::uint8_t durability = 0;
    std::uint32_t rare_type = 0;
    std::uint32_t defence = 0;
    std::uint32_t resistance = 0;

    friend bool operator==(const BaseItemData&, const BaseItemData&) = default;
};

struct FaceItemData {
    BaseItemData item_data;
};
struct HeadItemData {
    BaseItemData item_data;
    std::uint32_t value_33 = 0;
};
struct BodyItemData {
    BaseItemData item_data;
};
struct HandsItemData {
    BaseItemData item_data;
};
struct FeetItemData {
    BaseItemData item_data;
    std::uint32_t move_speed = 0;
};
struct BackItemData {
    BaseItemData item_data;
    std::uint32_t move_speed = 0;
};
struct JewelleryItemData {
    BaseItemData item_data;
};
struct WeaponItemData {
    BaseItemData item_data;
    std::int32_t attack_range = 0; // centimetres
    std::uint32_t motion_type = 0;
    std::int32_t attack_power = 0;
    std::int32_t attack_speed = 0;
    bool flag_37 = false;
    OptionalId<EffectId> effect_id_38;
    OptionalId<EffectId> effect_id_39;
    OptionalId<SoundId> sound_id_40;
    OptionalId<SoundId> sound_id_41;
    std::uint32_t hit_sound_row = 0; // row of the sound database's hit sound grid
    std::uint32_t gem_position = 0;
};
struct SubWeaponItemData {
    BaseItemData item_data;
    std::uint32_t gem_position = 0;
};
struct ConsumableItemData {
    BaseItemData item_data;
    std::optional<AbilityValue> ability_17_18;
    std::optional<AbilityValue> add_ability;
    std::int32_t value_8 = 0;
    std::int32_t value_20 = 0;
    OptionalId<ZoneId> zone_id_20;
    OptionalId<ZoneId> zone_id_20_b;
    std::optional<std::pair<StatusEffectId, std::int32_t>> apply_status_effect;
    std::uint64_t value_22 = 0;
    OptionalId<EffectId> use_effect_id;
    OptionalId<SoundId> use_sound_id;
    std::uint64_t value_25 = 0;
    std::chrono::nanoseconds duration_26{0};
};
struct GemItemData {
    BaseItemData item_data;
    FixedList<AbilityValue, 2> gem_add_ability;
    std::uint32_t value_20 = 0;
    OptionalId<EffectId> gem_effect_id;
};
struct MaterialItemData {
    BaseItemData item_data;
    OptionalId<EffectId> effect_id_17;
};
struct QuestItemData {
    BaseItemData item_data;
};
// One part of a vehicle.
struct VehicleItemData {
    BaseItemData item_data;
    VehiclePartIndex vehicle_part = VehiclePartIndex::Body;
    VehicleType vehicle_type = VehicleType::Light;
    std::uint32_t value_17 = 0;
    std::uint32_t value_31 = 0;
    std::uint32_t value_32 = 0;
    std::uint32_t value_33 = 0;
    std::int32_t value_35 = 0;
    std::int32_t value_36 = 0;
    std::int32_t value_37 = 0;
    std::uint32_t value_40 = 0;
    std::uint32_t value_41 = 0;
    std::uint32_t value_64 = 8;
    OptionalId<ZoneId> zone_id_19;
    std::int32_t value_20 = 0;
    OptionalId<EffectId> effect_id_42;
    OptionalId<SoundId> sound_id_43;
    OptionalId<EffectId> effect_id_44;
    OptionalId<SoundId> sound_id_45;
    OptionalId<EffectId> effect_id_46;
    OptionalId<SoundId> sound_id_47;
    OptionalId<SoundId> sound_id_48;
    OptionalId<EffectId> effect_id_49;
    OptionalId<SoundId> sound_id_50;
    OptionalId<EffectId> effect_id_53;
    OptionalId<SoundId> sound_id_54;
    OptionalId<EffectId> effect_id_55;
    std::array<OptionalId<EffectId>, 8> effect_ids_56_63{};
};

// One item grade: bonuses and the glow colour (red, green, blue in 0 to 1).
struct ItemGradeData {
    std::int32_t attack = 0;
    std::int32_t hit = 0;
    std::int32_t defence = 0;
    std::int32_t resistance = 0;
    std::int32_t avoid = 0;
    std::array<float, 3> colour{};
};

// The record type of each item type, in `ItemType` order: the one list the item database's
// parallel lists and the item variant are derived from.
using ItemRecordTypes = std::tuple<FaceItemData, HeadItemData, BodyItemData, HandsItemData, FeetItemData, BackItemData,
                                   JewelleryItemData, WeaponItemData, SubWeaponItemData, ConsumableItemData,
                                   GemItemData, MaterialItemData, QuestItemData, VehicleItemData>;
static_assert(std::tuple_size_v<ItemRecordTypes> == item_type_count, "one record type per item type");

template <ItemType K>
using ItemRecord = std::tuple_element_t<static_cast<std::size_t>(K), ItemRecordTypes>;
template <class T>
using ItemList = std::vector<std::optional<T>>;

namespace detail {
template <class Records>
struct ItemTypesOf;
template <class... Records>
struct ItemTypesOf<std::tuple<Records...>> {
    using Data = std::variant<const Records*...>;
    using Lists = std::tuple<ItemList<Records>...>;
};
} // namespace detail

// One item's record, whatever its type (the alternative's index is the item type).
using ItemData = detail::ItemTypesOf<ItemRecordTypes>::Data;

class ItemDatabase {
public:
    // One list per item type, indexed by item number.
    using Lists = detail::ItemTypesOf<ItemRecordTypes>::Lists;

    ItemDatabase(Lists lists, std::vector<ItemGradeData> grades, std::shared_ptr<const StringDatabase> string_database)
        : lists_(std::move(lists)), grades_(std::move(grades)), string_database_(std::move(string_database)) {}

    // The list of one kind; entry n is item number n.
    template <ItemType K>
    [[nodiscard]] const ItemList<ItemRecord<K>>& items() const noexcept {
        return std::get<static_cast<std::size_t>(K)>(lists_);
    }
    // The record of item number n of kind K; null beyond the list or for an empty entry.
    template <ItemType K>
    [[nodiscard]] const ItemRecord<K>* get(std::size_t item_number) const noexcept {
        const auto& list = items<K>();
        return item_number < list.size() && list[item_number] ? &*list[item_number] : nullptr;
    }

    [[nodiscard]] const BaseItemData* get_base_item(std::size_t item_number, ItemType item_type) const noexcept;
    [[nodiscard]] std::optional<ItemData> get_item(std::size_t item_number, ItemType item_type) const noexcept;
    [[nodiscard]] const BaseItemData* get_base_item(const ItemReference& item) const noexcept {
        return get_base_item(item.item_number, item.item_type);
    }
    [[nodiscard]] std::optional<ItemData> get_item(const ItemReference& item) const noexcept {
        return get_item(item.item_number, item.item_type);
    }
    // Every defined item of a kind, in ascending item number.
    [[nodiscard]] std::vector<ItemReference> iter_items(ItemType item_type) const;
    // The number of entries of a kind's list, empty entries included.
    [[nodiscard]] std::size_t list_size(ItemType item_type) const noexcept;

    [[nodiscard]] const FaceItemData* get_face_item(std::size_t n) const noexcept { return get<ItemType::Face>(n); }
    [[nodiscard]] const HeadItemData* get_head_item(std::size_t n) const noexcept { return get<ItemType::Head>(n); }
    [[nodiscard]] const BodyItemData* get_body_item(std::size_t n) const noexcept { return get<ItemType::Body>(n); }
    [[nodiscard]] const HandsItemData* get_hands_item(std::size_t n) const noexcept { return get<ItemType::Hands>(n); }
    [[nodiscard]] const FeetItemData* get_feet_item(std::size_t n) const noexcept { return get<ItemType::Feet>(n); }
    [[nodiscard]] const BackItemData* get_back_item(std::size_t n) const noexcept { return get<ItemType::Back>(n); }
    [[nodiscard]] const JewelleryItemData* get_jewellery_item(std::size_t n) const noexcept {
        return get<ItemType::Jewellery>(n);
    }
    [[nodiscard]] const WeaponItemData* get_weapon_item(std::size_t n) const noexcept {
        return get<ItemType::Weapon>(n);
    }
    [[nodiscard]] const SubWeaponItemData* get_sub_weapon_item(std::size_t n) const noexcept {
        return get<ItemType::SubWeapon>(n);
    }
    [[nodiscard]] const ConsumableItemData* get_consumable_item(std::size_t n) const noexcept {
        return get<ItemType::Consumable>(n);
    }
    [[nodiscard]] const GemItemData* get_gem_item(std::size_t n) const noexcept { return get<ItemType::Gem>(n); }
    [[nodiscard]] const MaterialItemData* get_material_item(std::size_t n) const noexcept {
        return get<ItemType::Material>(n);
    }
    [[nodiscard]] const QuestItemData* get_quest_item(std::size_t n) const noexcept { return get<ItemType::Quest>(n); }
    [[nodiscard]] const VehicleItemData* get_vehicle_item(std::size_t n) const noexcept {
        return get<ItemType::Vehicle>(n);
    }
    [[nodiscard]] const ItemGradeData* get_item_grade(std::size_t grade) const noexcept {
        return grade < grades_.size() ? &grades_[grade] : nullptr;
    }
    [[nodiscard]] const std::vector<ItemGradeData>& grades() const noexcept { return grades_; }

private:
    Lists lists_;
    std::vector<ItemGradeData> grades_;
    std::shared_ptr<const StringDatabase> string_database_;
};

} // namespace vosk_data
