#include "vosk-data-zarn/src/item_database.hpp"

#include <array>
#include <string_view>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-data-zarn/src/stb_cells.hpp"
#include "vosk-data/src/build_in_parallel.hpp"

namespace vosk_data_zarn {

namespace {

using namespace vosk_data;
using vosk_file_readers::StbFile;
namespace c = cells;

constexpr std::array<std::string_view, item_type_count> item_table_paths = {
    "3DDATA/STB/LIST_FACEITEM.STB",  "3DDATA/STB/LIST_CAP.STB",     "3DDATA/STB/LIST_BODY.STB",
    "3DDATA/STB/LIST_ARMS.STB",      "3DDATA/STB/LIST_FOOT.STB",    "3DDATA/STB/LIST_BACK.STB",
    "3DDATA/STB/LIST_JEWEL.STB",     "3DDATA/STB/LIST_WEAPON.STB",  "3DDATA/STB/LIST_SUBWPN.STB",
    "3DDATA/STB/LIST_USEITEM.STB",   "3DDATA/STB/LIST_JEMITEM.STB", "3DDATA/STB/LIST_NATURAL.STB",
    "3DDATA/STB/LIST_QUESTITEM.STB", "3DDATA/STB/LIST_PAT.STB"};
constexpr std::string_view grade_table_path = "3DDATA/STB/LIST_GRADE.STB";

// (ability code of column a, number of column b); present only when both are.
std::optional<AbilityValue> ability_pair(const StbFile& t, std::size_t row, std::size_t a, std::size_t b) {
    const auto code = t.try_get_int(row, a);
    const auto ability = code && *code >= 0 ? decode_ability_type(static_cast<std::size_t>(*code)) : std::nullopt;
    if (!ability) { // most pairs of most items are empty
        return std::nullopt;
    }
    const auto value = t.try_get_int(row, b);
    if (!value) {
        return std::nullopt;
    }
    return AbilityValue{*ability, *value};
}

template <std::size_t N, class T>
void push_present(FixedList<T, N>& list, const std::optional<T>& value) {
    if (value) {
        list.push_back(*value);
    }
}

// A non-zero number; negative numbers are no valid machine-size value and are skipped.
std::optional<std::size_t> non_zero_count(const StbFile& t, std::size_t row, std::size_t column) {
    const auto value = t.try_get_int(row, column);
    return value && *value > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(*value)) : std::nullopt;
}

std::optional<std::int32_t> non_zero_int(const StbFile& t, std::size_t row, std::size_t column) {
    const auto value = t.try_get_int(row, column);
    return value && *value != 0 ? value : std::nullopt;
}

template <ItemType K>
std::optional<ItemRecord<K>> load_item(const StbFile& t, const StringDatabase& strings, std::size_t row);

template <ItemType K>
std::optional<ItemRecord<K>> load_plain(const StbFile& t, const StringDatabase& strings, std::size_t row,
                                        bool reject = true) {
    auto base = load_base_item(t, strings, K, row, reject);
    if (!base) {
        return std::nullopt;
    }
    ItemRecord<K> record{};
    record.item_data = std::move(*base);
    return record;
}

template <>
std::optional<HeadItemData> load_item<ItemType::Head>(const StbFile& t, const StringDatabase& s, std::size_t row) {
    auto record = load_plain<ItemType::Head>(t, s, row);
    if (record) {
        record->value_33 = c::number<std::uint32_t>(t, row, 33);
    }
    return record;
}

template <>
std::optional<FeetItemData> load_item<ItemType::Feet>(const StbFile& t, const StringDatabase& s, std::size_t row) {
    auto record = load_plain<ItemType::Feet>(t, s, row, row != 0);
    if (record) {
        record->move_speed = c::number<std::uint32_t>(t, row, 33);
    }
    return record;
}

template <>
std::optional<BackItemData> load_item<ItemType::Back>(const StbFile& t, const StringDatabase& s, std::size_t row) {
    auto record = load_plain<ItemType::Back>(t, s, row);
    if (record) {
        record->move_speed = c::number<std::uint32_t>(t, row, 33);
    }
    return record;
}

template <>
std::optional<WeaponItemData> load_item<ItemType::Weapon>(const StbFile& t, const StringDatabase& s, std::size_t row) {
    const auto attack_range = c::number<std::int32_t>(t, row, 33);
    const auto effect_id_38 = c::optional_id<EffectId>(t, row, 38);
    const auto effect_id_39 = c::optional_id<EffectId>(t, row, 39);
    const auto sound_id_40 = c::optional_id<SoundId>(t, row, 40);
    const auto sound_id_41 = c::optional_id<SoundId>(t, row, 41);
    const bool reject = row != 0 && attack_range == 0 && !effect_id_38 && !effect_id_39 && !sound_id_40 && !sound_id_41;
    auto record = load_plain<ItemType::Weapon>(t, s, row, reject);
    if (record) {
        record->attack_range = attack_range;
        record->motion_type = c::number<std::uint32_t>(t, row, 34);
        record->attack_power = c::number<std::int32_t>(t, row, 35);
        record->attack_speed = c::number<std::int32_t>(t, row, 36);
        record->flag_37 = c::flag(t, row, 37);
        record->effect_id_38 = effect_id_38;
        record->effect_id_39 = effect_id_39;
        record->sound_id_40 = sound_id_40;
        record->sound_id_41 = sound_id_41;
        record->hit_sound_row = c::number<std::uint32_t>(t, row, 42);
        record->gem_position = c::number<std::uint32_t>(t, row, 43);
    }
    return record;
}

template <>
std::optional<SubWeaponItemData> load_item<ItemType::SubWeapon>(const StbFile& t, const StringDatabase& s,
                                                                std::size_t row) {
    auto record = load_plain<ItemType::SubWeapon>(t, s, row);
    if (record) {
        record->gem_position = c::number<std::uint32_t>(t, row, 34);
    }
    return record;
}

template <>
std::optional<ConsumableItemData> load_item<ItemType::Consumable>(const StbFile& t, const StringDatabase& s,
                                                                  std::size_t row) {
    auto record = load_plain<ItemType::Consumable>(t, s, row);
    if (record) {
        record->ability_17_18 = ability_pair(t, row, 17, 18);
        record->add_ability = ability_pair(t, row, 19, 20);
        record->value_8 = c::number<std::int32_t>(t, row, 8);
        record->value_20 = c::number<std::int32_t>(t, row, 20);
        record->zone_id_20 = c::optional_id<ZoneId>(t, row, 20);
        record->zone_id_20_b = record->zone_id_20;
        const auto status_effect = t.try_get_int(row, 24);
        if (status_effect && *status_effect >= 1 && *status_effect <= 0xFFFF) {
            record->apply_status_effect.emplace(StatusEffectId(static_cast<std::uint16_t>(*status_effect)),
                                                t.try_get_int(row, 20).value_or(0));
        }
        record->value_22 = c::number<std::uint64_t>(t, row, 22);
        record->use_effect_id = c::optional_id<EffectId>(t, row, 22);
        record->use_sound_id = c::optional_id<SoundId>(t, row, 23);
        record->value_25 = c::number<std::uint64_t>(t, row, 25);
        record->duration_26 = std::chrono::seconds(c::number<std::uint32_t>(t, row, 26));
    }
    return record;
}

template <>
std::optional<GemItemData> load_item<ItemType::Gem>(const StbFile& t, const StringDatabase& s, std::size_t row) {
    auto record = load_plain<ItemType::Gem>(t, s, row);
    if (record) {
        push_present(record->gem_add_ability, ability_pair(t, row, 16, 17));
        push_present(record->gem_add_ability, ability_pair(t, row, 18, 19));
        record->value_20 = c::number<std::uint32_t>(t, row, 20);
        record->gem_effect_id = c::optional_id<EffectId>(t, row, 21);
    }
    return record;
}

template <>
std::optional<MaterialItemData> load_item<ItemType::Material>(const StbFile& t, const StringDatabase& s,
                                                              std::size_t row) {
    auto record = load_plain<ItemType::Material>(t, s, row);
    if (record) {
        record->effect_id_17 = c::optional_id<EffectId>(t, row, 17);
    }
    return record;
}

template <>
std::optional<VehicleItemData> load_item<ItemType::Vehicle>(const StbFile& t, const StringDatabase& s,
                                                            std::size_t row) {
    auto base = load_base_item(t, s, ItemType::Vehicle, row, true);
    const auto part = c::zarn<ZarnVehiclePartIndex>(t, row, 2);
    const auto type = c::zarn<ZarnVehicleType>(t, row, 16);
    if (!base || !part || !type) {
        return std::nullopt;
    }
    VehicleItemData v{};
    v.item_data = std::move(*base);
    v.item_data.equip_job_class_requirement = c::optional_id<JobClassId>(t, row, 68);
    v.item_data.equip_ability_requirement = {};
    push_present(v.item_data.equip_ability_requirement, ability_pair(t, row, 21, 22));
    v.vehicle_part = *part;
    v.vehicle_type = *type;
    v.value_17 = c::number<std::uint32_t>(t, row, 17);
    v.value_31 = c::number<std::uint32_t>(t, row, 31);
    v.value_32 = c::number<std::uint32_t>(t, row, 32);
    v.value_33 = c::number<std::uint32_t>(t, row, 33);
    v.value_35 = c::number<std::int32_t>(t, row, 35);
    v.value_36 = c::number<std::int32_t>(t, row, 36);
    v.value_37 = c::number<std::int32_t>(t, row, 37);
    v.value_40 = c::number<std::uint32_t>(t, row, 40);
    v.value_41 = c::number<std::uint32_t>(t, row, 41);
    v.value_64 = c::try_number<std::uint32_t>(t, row, 64).value_or(8);
    v.zone_id_19 = c::optional_id<ZoneId>(t, row, 19);
    v.value_20 = v.zone_id_19 ? c::number<std::int32_t>(t, row, 20) : 0;
    v.effect_id_42 = c::optional_id<EffectId>(t, row, 42);
    v.sound_id_43 = c::optional_id<SoundId>(t, row, 43);
    v.effect_id_44 = c::optional_id<EffectId>(t, row, 44);
    v.sound_id_45 = c::optional_id<SoundId>(t, row, 45);
    v.effect_id_46 = c::optional_id<EffectId>(t, row, 46);
    v.sound_id_47 = c::optional_id<SoundId>(t, row, 47);
    v.sound_id_48 = c::optional_id<SoundId>(t, row, 48);
    v.effect_id_49 = c::optional_id<EffectId>(t, row, 49);
    v.sound_id_50 = c::optional_id<SoundId>(t, row, 50);
    v.effect_id_53 = c::optional_id<EffectId>(t, row, 53);
    v.sound_id_54 = c::optional_id<SoundId>(t, row, 54);
    v.effect_id_55 = c::optional_id<EffectId>(t, row, 55);
    for (std::size_t i = 0; i < v.effect_ids_56_63.size(); ++i) {
        v.effect_ids_56_63[i] = c::optional_id<EffectId>(t, row, 56 + i);
    }
    return v;
}

// Face, Body, Hands, Jewellery and Quest items have no fields of their own.
template <ItemType K>
std::optional<ItemRecord<K>> load_item(const StbFile& t, const StringDatabase& s, std::size_t row) {
    return load_plain<K>(t, s, row);
}

ItemGradeData load_grade(const StbFile& t, std::size_t row) {
    ItemGradeData grade;
    grade.attack = t.get_int(row, 0);
    grade.hit = t.get_int(row, 1);
    grade.defence = t.get_int(row, 2);
    grade.resistance = t.get_int(row, 3);
    grade.avoid = t.get_int(row, 4);
    const std::int32_t v = t.get_int(row, 5);
    grade.colour = {static_cast<float>(v / 1000000) / 255.0f, static_cast<float>((v % 1000000) / 1000) / 255.0f,
                    static_cast<float>(v % 1000) / 255.0f};
    return grade;
}

template <std::size_t I>
vosk_core::Result<void> load_kind(const vosk_file_readers::VirtualFilesystem& vfs, const StringDatabase& strings,
                                  ItemDatabase::Lists& lists) {
    constexpr auto kind = static_cast<ItemType>(I);
    VOSK_TRY(const StbFile table, vfs.read_file<StbFile>(item_table_paths[I]));
    auto& list = std::get<I>(lists);
    list.reserve(table.rows);
    for (std::size_t row = 0; row < table.rows; ++row) {
        list.push_back(load_item<kind>(table, strings, row));
    }
    return {};
}

// The kinds' tables side by side, each kind into its own list; the first table that fails in the
// kinds' order decides the error.
template <std::size_t... I>
vosk_core::Result<void> load_kinds(const vosk_file_readers::VirtualFilesystem& vfs, const StringDatabase& strings,
                                   ItemDatabase::Lists& lists, std::index_sequence<I...>) {
    using Load = vosk_core::Result<void> (*)(const vosk_file_readers::VirtualFilesystem&, const StringDatabase&,
                                             ItemDatabase::Lists&);
    constexpr std::array<Load, sizeof...(I)> loads{&load_kind<I>...};
    std::array<vosk_core::Result<void>, sizeof...(I)> results;
    build_in_parallel(loads.size(), [&](std::size_t i) { results[i] = loads[i](vfs, strings, lists); });
    for (auto& result : results) {
        VOSK_CHECK(std::move(result));
    }
    return {};
}

} // namespace

std::optional<BaseItemData> load_base_item(const StbFile& t, const StringDatabase& strings, ItemType item_type,
                                           std::size_t row, bool reject_no_icon) {
    const auto icon_index = c::try_number<std::uint32_t>(t, row, 9);
    if (reject_no_icon && icon_index.value_or(0) == 0) {
        return std::nullopt;
    }
    BaseItemData item;
    item.id = ItemReference{item_type, row};
    const std::string_view key = t.columns == 0 ? std::string_view() : t.get(row, t.columns - 1);
    if (const auto names = strings.get_item(item_type, key)) {
        item.name = names->first;
        item.description = names->second;
    }
    const auto class_code = c::try_number<std::uint64_t>(t, row, 4);
    item.class_ = (class_code ? decode_item_class(static_cast<std::size_t>(*class_code)) : std::nullopt)
                      .value_or(ItemClass::Class0);
    item.base_price = c::number<std::uint32_t>(t, row, 5);
    item.price_rate = c::number<std::uint32_t>(t, row, 6);
    item.value_7 = c::number<std::uint32_t>(t, row, 7);
    item.quality = c::number<std::uint32_t>(t, row, 8);
    item.icon_index = icon_index.value_or(0);
    item.field_model_index = c::number<std::uint32_t>(t, row, 10);
    item.equip_sound_id = c::optional_id<SoundId>(t, row, 11);
    item.value_12 = c::number<std::uint32_t>(t, row, 12);
    item.value_13 = c::number<std::uint32_t>(t, row, 13);
    item.value_14 = c::number<std::uint32_t>(t, row, 14);
    item.value_15 = c::number<std::uint32_t>(t, row, 15);
    item.equip_job_class_requirement = c::optional_id<JobClassId>(t, row, 16);
    push_present(item.equip_union_requirement, non_zero_count(t, row, 17));
    push_present(item.equip_union_requirement, non_zero_count(t, row, 18));
    push_present(item.equip_ability_requirement, ability_pair(t, row, 19, 20));
    push_present(item.equip_ability_requirement, ability_pair(t, row, 21, 22));
    push_present(item.values_23_26, non_zero_int(t, row, 23));
    push_present(item.values_23_26, non_zero_int(t, row, 26));
    push_present(item.add_ability, ability_pair(t, row, 24, 25));
    push_present(item.add_ability, ability_pair(t, row, 27, 28));
    item.durability = c::number<std::uint8_t>(t, row, 29);
    item.rare_type = c::number<std::uint32_t>(t, row, 30);
    item.defence = c::number<std::uint32_t>(t, row, 31);
    item.resistance = c::number<std::uint32_t>(t, row, 32);
    return item;
}

vosk_core::Result<std::shared_ptr<const ItemDatabase>>
get_item_database(const vosk_file_readers::VirtualFilesystem& vfs, std::shared_ptr<const StringDatabase> strings) {
    ItemDatabase::Lists lists;
    VOSK_CHECK(load_kinds(vfs, *strings, lists, std::make_index_sequence<item_type_count>{}));
    VOSK_TRY(const StbFile grade_table, vfs.read_file<StbFile>(grade_table_path));
    std::vector<ItemGradeData> grades;
    grades.reserve(grade_table.rows);
    for (std::size_t row = 0; row < grade_table.rows; ++row) {
        grades.push_back(load_grade(grade_table, row));
    }
    auto database = std::make_shared<const ItemDatabase>(std::move(lists), std::move(grades), std::move(strings));
    std::size_t count = database->grades().size();
    for (const ItemType kind : all_item_types) {
        count += database->list_size(kind);
    }
    vosk_core::logger("vosk_data_zarn::item_database").debug("Loaded {} items", count);
    return database;
}

} // namespace vosk_data_zarn
