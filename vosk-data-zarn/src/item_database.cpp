/*
 * Turns one table per item kind, plus a grade table, into a single constant item database.
 * get_item_database calls load_kinds, which runs one load_kind step per kind and a load_grades
 * step in parallel. Each step reads its own table and writes its own list, so the steps share only
 * inputs passed as const. Within a step each row goes to its kind's load_item, which decides
 * whether the row is an item, has load_base_item fill the common part and then reads the kind's
 * own columns. Rejected rows leave empty slots, so a list index stays equal to the row number.
 */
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
using vosk_file_readers::StbRow;
namespace c = cells;

constexpr std::array<std::string_view, item_type_count> item_table_paths = {
    "3DDATA/STB/LIST_FACEITEM.STB",  "3DDATA/STB/LIST_CAP.STB",     "3DDATA/STB/LIST_BODY.STB",
    "3DDATA/STB/LIST_ARMS.STB",      "3DDATA/STB/LIST_FOOT.STB",    "3DDATA/STB/LIST_BACK.STB",
    "3DDATA/STB/LIST_JEWEL.STB",     "3DDATA/STB/LIST_WEAPON.STB",  "3DDATA/STB/LIST_SUBWPN.STB",
    "3DDATA/STB/LIST_USEITEM.STB",   "3DDATA/STB/LIST_JEMITEM.STB", "3DDATA/STB/LIST_NATURAL.STB",
    "3DDATA/STB/LIST_QUESTITEM.STB", "3DDATA/STB/LIST_PAT.STB"};
constexpr std::string_view grade_table_path = "3DDATA/STB/LIST_GRADE.STB";

// (ability code of column a, number of column b); present only when both are.
[[gnu::always_inline]] inline std::optional<AbilityValue> ability_pair(const StbRow& t, std::size_t a, std::size_t b) {
    const auto code = c::try_number<std::int32_t>(t, a);
    // A negative code is dropped before the cast, since -1 would otherwise wrap to the largest
    // size_t. A code that decode_ability_type doesn't know also makes the pair absent.
    const auto ability = code && *code >= 0 ? decode_ability_type(static_cast<std::size_t>(*code)) : std::nullopt;
    if (!ability) { // most pairs of most items are empty
        return std::nullopt;
    }
    // Only a missing number drops the pair here. A value of 0 or below is kept, so a known code
    // with the value 0 still gives a pair.
    const auto value = c::try_number<std::int32_t>(t, b);
    if (!value) {
        return std::nullopt;
    }
    return AbilityValue{*ability, *value};
}

// Absent values take no place in the list, so the present ones close up. With the first of two
// columns empty and the second filled, the second value lands at index 0; a position therefore
// doesn't tell which column a value came from.
template <std::size_t N, class T>
void push_present(FixedList<T, N>& list, const std::optional<T>& value) {
    if (value) {
        list.push_back(*value);
    }
}

// A non-zero number; negative numbers are no valid machine-size value and are skipped.
[[gnu::always_inline]] inline std::optional<std::size_t> non_zero_count(const StbRow& t, std::size_t column) {
    const auto value = c::try_number<std::int32_t>(t, column);
    return value && *value > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(*value)) : std::nullopt;
}

// Unlike non_zero_count this keeps negative numbers: -5 is returned, while 0 and a cell without a
// number give none.
[[gnu::always_inline]] inline std::optional<std::int32_t> non_zero_int(const StbRow& t, std::size_t column) {
    const auto value = c::try_number<std::int32_t>(t, column);
    return value && *value != 0 ? value : std::nullopt;
}

// What a kind's loaders look names up in: the string tables, with a hint kept over that kind's
// rows, which look their names up in row order.
struct ItemNames {
    const StringDatabase& strings;
    vosk_data::KeyOrderHint hint;
};

// Declared ahead of its definition because load_plain below calls it. It differs from the public
// overload in taking ItemNames, which lets the lookup hint carry over from row to row.
bool load_base_item(const StbRow& cells, ItemNames& names, ItemType item_type, std::size_t row, bool reject_no_icon,
                    BaseItemData& item);

// Each loader fills the row's slot in its kind's list in place, leaving it empty when the row
// defines no item: a record is built once, where it stays, rather than returned and moved twice.
template <ItemType K>
void load_item(const StbRow& t, ItemNames& names, std::size_t row, std::optional<ItemRecord<K>>& slot);

// The record with its common part, or none (the slot left empty) when the row has no icon and
// `reject` holds.
template <ItemType K>
ItemRecord<K>* load_plain(const StbRow& t, ItemNames& names, std::size_t row, std::optional<ItemRecord<K>>& slot,
                          bool reject = true) {
    // Checked before the slot is filled, so a rejected row leaves it empty. With `reject` false a
    // row without an icon still becomes a record, with icon index 0.
    if (reject && c::number<std::uint32_t>(t, 9) == 0) {
        return nullptr;
    }
    // The icon was dealt with above, so the common part is loaded with rejection off; it then
    // returns true in every case, and the result is dropped. The returned pointer refers into the
    // slot and holds only while the list isn't resized.
    ItemRecord<K>& record = slot.emplace();
    (void)load_base_item(t, names, K, row, false, record.item_data);
    return &record;
}

template <>
void load_item<ItemType::Head>(const StbRow& t, ItemNames& s, std::size_t row, std::optional<HeadItemData>& slot) {
    auto* const record = load_plain<ItemType::Head>(t, s, row, slot);
    if (record) {
        record->value_33 = c::number<std::uint32_t>(t, 33);
    }
}

template <>
void load_item<ItemType::Feet>(const StbRow& t, ItemNames& s, std::size_t row, std::optional<FeetItemData>& slot) {
    // Row 0 is kept even without an icon; later rows need one.
    auto* const record = load_plain<ItemType::Feet>(t, s, row, slot, row != 0);
    if (record) {
        record->move_speed = c::number<std::uint32_t>(t, 33);
    }
}

template <>
void load_item<ItemType::Back>(const StbRow& t, ItemNames& s, std::size_t row, std::optional<BackItemData>& slot) {
    auto* const record = load_plain<ItemType::Back>(t, s, row, slot);
    if (record) {
        record->move_speed = c::number<std::uint32_t>(t, 33);
    }
}

template <>
void load_item<ItemType::Weapon>(const StbRow& t, ItemNames& s, std::size_t row, std::optional<WeaponItemData>& slot) {
    // These five values are read before the record exists because they help decide whether there
    // is one. They are stored from the locals afterwards rather than read twice.
    const auto attack_range = c::number<std::int32_t>(t, 33);
    const auto effect_id_38 = c::optional_id<EffectId>(t, 38);
    const auto effect_id_39 = c::optional_id<EffectId>(t, 39);
    const auto sound_id_40 = c::optional_id<SoundId>(t, 40);
    const auto sound_id_41 = c::optional_id<SoundId>(t, 41);
    // An icon of 0 alone doesn't reject a weapon: the row must also lack an attack range and all
    // four ids. For example, a row with icon 0 and attack range 200 is kept, and so is row 0
    // whatever it holds. A row with an icon passes load_plain even when this is true.
    const bool reject = row != 0 && attack_range == 0 && !effect_id_38 && !effect_id_39 && !sound_id_40 && !sound_id_41;
    auto* const record = load_plain<ItemType::Weapon>(t, s, row, slot, reject);
    if (record) {
        record->attack_range = attack_range;
        record->motion_type = c::number<std::uint32_t>(t, 34);
        record->attack_power = c::number<std::int32_t>(t, 35);
        record->attack_speed = c::number<std::int32_t>(t, 36);
        record->flag_37 = c::flag(t, 37);
        record->effect_id_38 = effect_id_38;
        record->effect_id_39 = effect_id_39;
        record->sound_id_40 = sound_id_40;
        record->sound_id_41 = sound_id_41;
        record->hit_sound_row = c::number<std::uint32_t>(t, 42);
        record->gem_position = c::number<std::uint32_t>(t, 43);
    }
}

template <>
void load_item<ItemType::SubWeapon>(const StbRow& t, ItemNames& s, std::size_t row,
                                    std::optional<SubWeaponItemData>& slot) {
    auto* const record = load_plain<ItemType::SubWeapon>(t, s, row, slot);
    if (record) {
        record->gem_position = c::number<std::uint32_t>(t, 34);
    }
}

template <>
void load_item<ItemType::Consumable>(const StbRow& t, ItemNames& s, std::size_t row,
                                     std::optional<ConsumableItemData>& slot) {
    auto* const record = load_plain<ItemType::Consumable>(t, s, row, slot);
    if (record) {
        // Several cells below are read more than once under different types. Column 20 serves as
        // the value of the added ability, as value_20, as a zone id and as the value beside the
        // status effect; column 22 serves as a number and as an effect id. A change to how one of
        // them is read doesn't carry over to the others.
        record->ability_17_18 = ability_pair(t, 17, 18);
        record->add_ability = ability_pair(t, 19, 20);
        record->value_8 = c::number<std::int32_t>(t, 8);
        record->value_20 = c::number<std::int32_t>(t, 20);
        record->zone_id_20 = c::optional_id<ZoneId>(t, 20);
        record->zone_id_20_b = record->zone_id_20;
        const auto status_effect = c::try_number<std::int32_t>(t, 24);
        // The range is checked before the cast to 16 bits, where 65,537 would turn into id 1. 0
        // means no status effect. When column 20 holds no number, the effect is still set, with
        // the value 0.
        if (status_effect && *status_effect >= 1 && *status_effect <= 0xFFFF) {
            record->apply_status_effect.emplace(StatusEffectId(static_cast<std::uint16_t>(*status_effect)),
                                                c::try_number<std::int32_t>(t, 20).value_or(0));
        }
        record->value_22 = c::number<std::uint64_t>(t, 22);
        record->use_effect_id = c::optional_id<EffectId>(t, 22);
        record->use_sound_id = c::optional_id<SoundId>(t, 23);
        record->value_25 = c::number<std::uint64_t>(t, 25);
        record->duration_26 = std::chrono::seconds(c::number<std::uint32_t>(t, 26));
    }
}

template <>
void load_item<ItemType::Gem>(const StbRow& t, ItemNames& s, std::size_t row, std::optional<GemItemData>& slot) {
    auto* const record = load_plain<ItemType::Gem>(t, s, row, slot);
    if (record) {
        // Both pairs go through push_present, so a gem with only the second pair has it at index
        // 0.
        push_present(record->gem_add_ability, ability_pair(t, 16, 17));
        push_present(record->gem_add_ability, ability_pair(t, 18, 19));
        record->value_20 = c::number<std::uint32_t>(t, 20);
        record->gem_effect_id = c::optional_id<EffectId>(t, 21);
    }
}

template <>
void load_item<ItemType::Material>(const StbRow& t, ItemNames& s, std::size_t row,
                                   std::optional<MaterialItemData>& slot) {
    auto* const record = load_plain<ItemType::Material>(t, s, row, slot);
    if (record) {
        record->effect_id_17 = c::optional_id<EffectId>(t, 17);
    }
}

template <>
void load_item<ItemType::Vehicle>(const StbRow& t, ItemNames& s, std::size_t row,
                                  std::optional<VehicleItemData>& slot) {
    // The part and the type are decoded first because a vehicle needs both. A row where either
    // fails to decode, or whose icon is 0, returns with the slot still empty; unlike feet and
    // weapons, row 0 has no exception.
    const auto part = c::zarn<ZarnVehiclePartIndex>(t, 2);
    const auto type = c::zarn<ZarnVehicleType>(t, 16);
    if (!part || !type || c::number<std::uint32_t>(t, 9) == 0) {
        return;
    }
    VehicleItemData& v = slot.emplace();
    (void)load_base_item(t, s, ItemType::Vehicle, row, false, v.item_data);
    // The following lines must come after load_base_item, as they replace what it set. The job
    // class comes from column 68 instead of 16. The ability requirements are emptied and only the
    // pair in columns 21 and 22 is put back, because vehicles read columns 19 and 20 as a zone id
    // and its value.
    v.item_data.equip_job_class_requirement = c::optional_id<JobClassId>(t, 68);
    v.item_data.equip_ability_requirement = {};
    push_present(v.item_data.equip_ability_requirement, ability_pair(t, 21, 22));
    v.vehicle_part = *part;
    v.vehicle_type = *type;
    v.value_17 = c::number<std::uint32_t>(t, 17);
    v.value_31 = c::number<std::uint32_t>(t, 31);
    v.value_32 = c::number<std::uint32_t>(t, 32);
    v.value_33 = c::number<std::uint32_t>(t, 33);
    v.value_35 = c::number<std::int32_t>(t, 35);
    v.value_36 = c::number<std::int32_t>(t, 36);
    v.value_37 = c::number<std::int32_t>(t, 37);
    v.value_40 = c::number<std::uint32_t>(t, 40);
    v.value_41 = c::number<std::uint32_t>(t, 41);
    // The default of 8 applies only when the cell gives no number; a 0 written in the table stays
    // 0.
    v.value_64 = c::try_number<std::uint32_t>(t, 64).value_or(8);
    v.zone_id_19 = c::optional_id<ZoneId>(t, 19);
    // Column 20 counts only together with a zone: without a zone id in column 19 its number is
    // ignored and 0 is stored.
    v.value_20 = v.zone_id_19 ? c::number<std::int32_t>(t, 20) : 0;
    v.effect_id_42 = c::optional_id<EffectId>(t, 42);
    v.sound_id_43 = c::optional_id<SoundId>(t, 43);
    v.effect_id_44 = c::optional_id<EffectId>(t, 44);
    v.sound_id_45 = c::optional_id<SoundId>(t, 45);
    v.effect_id_46 = c::optional_id<EffectId>(t, 46);
    v.sound_id_47 = c::optional_id<SoundId>(t, 47);
    v.sound_id_48 = c::optional_id<SoundId>(t, 48);
    v.effect_id_49 = c::optional_id<EffectId>(t, 49);
    v.sound_id_50 = c::optional_id<SoundId>(t, 50);
    v.effect_id_53 = c::optional_id<EffectId>(t, 53);
    v.sound_id_54 = c::optional_id<SoundId>(t, 54);
    v.effect_id_55 = c::optional_id<EffectId>(t, 55);
    // Slot i comes from column 56 + i, so slot 3 is column 59. Absent ids stay as empty slots, and
    // positions keep their meaning here, unlike in the lists filled by push_present.
    for (std::size_t i = 0; i < v.effect_ids_56_63.size(); ++i) {
        v.effect_ids_56_63[i] = c::optional_id<EffectId>(t, 56 + i);
    }
}

// Face, Body, Hands, Jewellery and Quest items have no fields of their own.
template <ItemType K>
void load_item(const StbRow& t, ItemNames& s, std::size_t row, std::optional<ItemRecord<K>>& slot) {
    (void)load_plain<K>(t, s, row, slot);
}

ItemGradeData load_grade(const StbFile& t, std::size_t row) {
    ItemGradeData grade;
    grade.attack = t.get_int(row, 0);
    grade.hit = t.get_int(row, 1);
    grade.defence = t.get_int(row, 2);
    grade.resistance = t.get_int(row, 3);
    grade.avoid = t.get_int(row, 4);
    const std::int32_t v = t.get_int(row, 5);
    // One number holds three decimal groups of three digits. 255128064 splits into 255, 128 and
    // 64, giving about 1.0, 0.502 and 0.251. The divisions are done on integers before the casts;
    // in floating point the lower groups would leak into the higher ones.
    grade.colour = {static_cast<float>(v / 1000000) / 255.0f, static_cast<float>((v % 1000000) / 1000) / 255.0f,
                    static_cast<float>(v % 1000) / 255.0f};
    return grade;
}

template <std::size_t I>
vosk_core::Result<void> load_kind(const vosk_file_readers::VirtualFilesystem& vfs, const StringDatabase& strings,
                                  ItemDatabase::Lists& lists) {
    constexpr auto kind = static_cast<ItemType>(I);
    // A table that can't be read ends this step here, before its list is touched.
    VOSK_TRY(const StbFile table, vfs.read_file<StbFile>(item_table_paths[I]));
    auto& list = std::get<I>(lists);
    // Makes one empty slot per row up front. The loaders fill slots by row number, and the list
    // doesn't grow while they hold pointers into it.
    list.resize(table.rows);
    // The hint is local to this call, so kinds loading at the same time don't share one.
    ItemNames names{strings, {}};
    for (std::size_t row = 0; row < table.rows; ++row) {
        // The kind is a compile-time constant, so the specialisation is picked here without a
        // run-time switch; kinds without one use the general template.
        load_item<kind>(table.row(row), names, row, list[row]);
    }
    return {};
}

// The order the kinds' tables are started in side by side: the kinds with the most fields of their
// own first, the others in the kinds' order, the grade table (after the kinds) last.
constexpr auto kind_start_order = vosk_data::start_first<item_type_count + 1>(
    std::array{static_cast<std::size_t>(ItemType::Vehicle), static_cast<std::size_t>(ItemType::Consumable),
               static_cast<std::size_t>(ItemType::Gem), static_cast<std::size_t>(ItemType::Weapon),
               static_cast<std::size_t>(ItemType::SubWeapon)});

vosk_core::Result<void> load_grades(const vosk_file_readers::VirtualFilesystem& vfs,
                                    std::vector<ItemGradeData>& grades) {
    VOSK_TRY(const StbFile grade_table, vfs.read_file<StbFile>(grade_table_path));
    grades.reserve(grade_table.rows);
    for (std::size_t row = 0; row < grade_table.rows; ++row) {
        // Every row is stored, so a grade's index is its row number.
        grades.push_back(load_grade(grade_table, row));
    }
    return {};
}

// The kinds' tables side by side, each kind into its own list, and the short grade table last
// beside them; the first table that fails in the kinds' order, then the grade table, decides the
// error.
template <std::size_t... I>
vosk_core::Result<void> load_kinds(const vosk_file_readers::VirtualFilesystem& vfs, const StringDatabase& strings,
                                   ItemDatabase::Lists& lists, std::vector<ItemGradeData>& grades,
                                   std::index_sequence<I...>) {
    using Load = vosk_core::Result<void> (*)(const vosk_file_readers::VirtualFilesystem&, const StringDatabase&,
                                             ItemDatabase::Lists&);
    // Entry i is the load_kind for kind i, which gives the steps a run-time index over functions
    // chosen at compile time.
    constexpr std::array<Load, sizeof...(I)> loads{&load_kind<I>...};
    // With fourteen kinds, steps 0 to 13 load the kinds and step 14 the grades. The step count
    // must match the length of kind_start_order. The captured references are shared by all steps,
    // but each writes a different list, so no lock is needed.
    return build_steps_in_parallel(
        loads.size() + 1,
        [&](std::size_t i) { return i == loads.size() ? load_grades(vfs, grades) : loads[i](vfs, strings, lists); },
        kind_start_order);
}

// The common part's columns, the last one read being 32.
constexpr std::size_t base_item_columns = 33;

[[gnu::always_inline]] inline bool fill_base_item(const StbRow t, ItemNames& names, ItemType item_type, std::size_t row,
                                                  bool reject_no_icon, BaseItemData& item) {
    // Read before anything is written, so that a rejected row leaves `item` unchanged.
    const std::uint32_t icon_index = c::number<std::uint32_t>(t, 9);
    if (reject_no_icon && icon_index == 0) {
        return false;
    }
    item.id = ItemReference{item_type, row};
    // The text key is in the table's last column, wherever that falls. The check for zero columns
    // keeps the subtraction from wrapping.
    const std::string_view key = t.columns() == 0 ? std::string_view() : t.get(t.columns() - 1);
    // When the key has no text, the item is still made and its name and description keep their
    // initial values.
    if (const auto texts = names.strings.get_item(item_type, key, names.hint)) {
        item.name = texts->first;
        item.description = texts->second;
    }
    const auto class_code = c::try_number<std::uint64_t>(t, 4);
    // A missing number and an unknown class code both end as Class0, so neither rejects the item.
    item.class_ = (class_code ? decode_item_class(static_cast<std::size_t>(*class_code)) : std::nullopt)
                      .value_or(ItemClass::Class0);
    item.base_price = c::number<std::uint32_t>(t, 5);
    item.price_rate = c::number<std::uint32_t>(t, 6);
    item.value_7 = c::number<std::uint32_t>(t, 7);
    item.quality = c::number<std::uint32_t>(t, 8);
    item.icon_index = icon_index;
    item.field_model_index = c::number<std::uint32_t>(t, 10);
    item.equip_sound_id = c::optional_id<SoundId>(t, 11);
    item.value_12 = c::number<std::uint32_t>(t, 12);
    item.value_13 = c::number<std::uint32_t>(t, 13);
    item.value_14 = c::number<std::uint32_t>(t, 14);
    item.value_15 = c::number<std::uint32_t>(t, 15);
    item.equip_job_class_requirement = c::optional_id<JobClassId>(t, 16);
    push_present(item.equip_union_requirement, non_zero_count(t, 17));
    push_present(item.equip_union_requirement, non_zero_count(t, 18));
    push_present(item.equip_ability_requirement, ability_pair(t, 19, 20));
    push_present(item.equip_ability_requirement, ability_pair(t, 21, 22));
    // Columns 23 and 26 are single numbers, each standing just before one of the ability pairs
    // read below, 24 with 25 and 27 with 28.
    push_present(item.values_23_26, non_zero_int(t, 23));
    push_present(item.values_23_26, non_zero_int(t, 26));
    push_present(item.add_ability, ability_pair(t, 24, 25));
    push_present(item.add_ability, ability_pair(t, 27, 28));
    item.durability = c::number<std::uint8_t>(t, 29);
    item.rare_type = c::number<std::uint32_t>(t, 30);
    item.defence = c::number<std::uint32_t>(t, 31);
    item.resistance = c::number<std::uint32_t>(t, 32);
    return true;
}

bool load_base_item(const StbRow& cells, ItemNames& names, ItemType item_type, std::size_t row, bool reject_no_icon,
                    BaseItemData& item) {
    return c::by_row_width(
        cells, base_item_columns, [&](const StbRow t) __attribute__((always_inline)) {
            return fill_base_item(t, names, item_type, row, reject_no_icon, item);
        });
}

} // namespace

bool load_base_item(const StbRow& cells, const StringDatabase& strings, ItemType item_type, std::size_t row,
                    bool reject_no_icon, BaseItemData& item) {
    // Each call starts with a new hint, so nothing is carried from one call to the next.
    ItemNames names{strings, {}};
    return load_base_item(cells, names, item_type, row, reject_no_icon, item);
}

vosk_core::Result<std::shared_ptr<const ItemDatabase>>
get_item_database(const vosk_file_readers::VirtualFilesystem& vfs, std::shared_ptr<const StringDatabase> strings) {
    ItemDatabase::Lists lists;
    std::vector<ItemGradeData> grades;
    // `strings` must not be null, as it is dereferenced here. On an error the partly filled lists
    // are discarded with this function's locals.
    VOSK_CHECK(load_kinds(vfs, *strings, lists, grades, std::make_index_sequence<item_type_count>{}));
    // The string tables may be moved only now, after the loading steps that refer to them have
    // ended. From here the database shares their ownership.
    auto database = std::make_shared<const ItemDatabase>(std::move(lists), std::move(grades), std::move(strings));
    // The logged total starts from the grades, so it is more than the kinds' lists alone.
    std::size_t count = database->grades().size();
    for (const ItemType kind : all_item_types) {
        count += database->list_size(kind);
    }
    vosk_core::logger("vosk_data_zarn::item_database").debug("Loaded {} items", count);
    return database;
}

} // namespace vosk_data_zarn
