/*
 * Rolls one loot result per call. A drop value is computed first; it decides whether anything
 * drops, how far into a table row the item code is sought, and it scales money and stack sizes.
 * get_drop_with tries money first, otherwise picks the NPC's or the zone's row, decodes the code
 * found there and lets item_drop build the result. Random numbers come from the Draw handed down,
 * and branches consume different numbers of draws, so the order of the calls is part of the
 * outcome. get_drop_table fills the cells once; the rolls only read them.
 */
#include "vosk-game-zarn/src/drop_table_data.hpp"

#include <algorithm>
#include <limits>

#include "vosk-core/src/log.hpp"
#include "vosk-data-zarn/src/data_decoder.hpp"
#include "vosk-file-readers/src/stb.hpp"

namespace vosk_game_zarn {

namespace {

using namespace rules;
using vosk_data::ItemType;
using vosk_game_common::DroppedItem;
using vosk_game_common::EquipmentItem;
using vosk_game_common::Item;
using vosk_game_common::StackableItem;

constexpr std::string_view log_target = "vosk_game_zarn::data::drop_table";

// The few NPC columns the rule reads; an NPC without a record counts as level 0, rates 0.
struct NpcDrop {
    // Tells a missing record from a real one that names row 0; only a found NPC can replace the
    // zone's row.
    bool found = false;
    std::int32_t level = 0;
    std::int32_t drop_money_rate = 0;
    std::int32_t drop_item_rate = 0;
    std::size_t drop_table_index = 0;
};

// The base columns the rule reads; 0 when the item has no record.
struct BaseDrop {
    std::uint8_t durability = 0;
    std::uint32_t rare_type = 0;
    std::uint32_t quality = 0;
};

// The equipment fields that are settled together; the defaults mean no gem, no socket and not
// appraised.
struct Socketing {
    std::uint16_t gem = 0;
    bool has_socket = false;
    bool is_appraised = false;
};

// Gem, socket and appraisal by the base item's rare type. Sums are taken in 64 bits, so large
// inputs cannot wrap; a non-positive level + 70 divisor gives no gem.
Socketing socketing(ItemType kind, const BaseDrop& base, const NpcDrop& npc, std::int32_t quality_bonus,
                    const Draw& draw) {
    switch (base.rare_type) {
    case 0: {
        // Returns before the draw, so plain jewellery uses up one random number less than other
        // plain equipment.
        if (kind == ItemType::Jewellery) {
            return {};
        }
        const std::int64_t r = draw(1, 100);
        // A low r helps twice: it raises the numerator and shrinks the divisor. With bonus 0, item
        // rate 50, level 50 and r = 1, this is (24 × 219 − 1440) / 14 − 100 = 172.
        const std::int64_t g = (24 * (std::int64_t{quality_bonus} + 4 * std::int64_t{npc.drop_item_rate} +
                                      to_i32(f32(npc.level) * 0.4f) - r) -
                                1440) /
                                   (r + 13) -
                               100;
        // The remainder by this divisor limits the gem to level + 69, and to 300 from level 230
        // on. At level 50 the divisor is 120, so a g of 172 gives gem 52.
        const std::int64_t divisor = npc.level >= 230 ? 301 : std::int64_t{npc.level} + 70;
        if (g <= 0 || divisor <= 0) {
            return {};
        }
        // A g that is an exact multiple of the divisor leaves remainder 0, which means no gem and
        // therefore no appraisal.
        const auto gem = static_cast<std::uint16_t>(g % divisor);
        return {.gem = gem, .has_socket = false, .is_appraised = gem != 0};
    }
    case 1: {
        // A quality of 40 succeeds on draws 0 to 99 out of 0 to 399; from quality 340 on every
        // draw succeeds.
        const bool socket = std::uint64_t{base.quality} + 60 > static_cast<std::uint64_t>(draw(0, 399));
        return {.gem = 0, .has_socket = socket, .is_appraised = socket};
    }
    case 2:
        return {.gem = 0, .has_socket = true, .is_appraised = true};
    case 3:
        return {.gem = static_cast<std::uint16_t>(100 + draw(0, 40)), .has_socket = false, .is_appraised = false};
    default:
        return {};
    }
}

// Also decides whether the grade draw is made at all; kinds outside this list keep grade 0.
bool has_grade(ItemType kind) noexcept {
    switch (kind) {
    case ItemType::Head:
    case ItemType::Body:
    case ItemType::Hands:
    case ItemType::Feet:
    case ItemType::Weapon:
    case ItemType::SubWeapon:
        return true;
    default:
        return false;
    }
}

EquipmentItem equipment_drop(const vosk_data::ItemReference& item, const BaseDrop& base, const NpcDrop& npc,
                             std::int32_t quality_bonus, const Draw& draw) {
    // Must stay ahead of the durability, life and grade rolls, because it may take a draw of its
    // own from the same sequence.
    const Socketing s = socketing(item.item_type, base, npc, quality_bonus, draw);
    const float rate = f32(npc.drop_item_rate);
    // Base durability 50, item rate 20, level 100 and a draw of 250 give 50 × 390 × 0.5 / 250 =
    // 39. The result is clamped to 0..100 below, before it is narrowed to 8 bits.
    const std::int32_t durability = to_i32(static_cast<float>(base.durability) *
                                           (2.0f * rate + 0.3f * f32(npc.level) + 320.0f) * 0.5f / f32(draw(201, 300)));
    // With item rate 20 this is 17600 / draw, from 567 at a draw of 31 down to 135 at 130.
    const std::int64_t life = (80 * std::int64_t{npc.drop_item_rate} + 16000) / draw(31, 130);
    std::int64_t grade = 0;
    if (has_grade(item.item_type)) {
        const std::int64_t r = draw(1, 100);
        const std::int64_t sum = std::int64_t{quality_bonus} + 3 * std::int64_t{npc.drop_item_rate} -
                                 (to_i32(f32(npc.level) * 1.5f) + r) + 135;
        // With bonus 0, item rate 50, level 50 and r = 10, sum is 200 and x is 80 / 40 = 2, so the
        // grade is 1. The clamp turns poor or negative results into grade 0.
        const float x = static_cast<float>(sum) * 0.4f / static_cast<float>(r + 30);
        grade = std::clamp<std::int64_t>(std::int64_t{to_i32(x)} - 1, 0, 3);
    }
    return EquipmentItem{
        .item = item,
        .gem = s.gem,
        .durability = static_cast<std::uint8_t>(std::clamp(durability, 0, 100)),
        .life = static_cast<std::uint16_t>(std::clamp<std::int64_t>(life, 0, 1000)),
        .grade = static_cast<std::uint8_t>(grade),
        .is_crafted = false,
        .has_socket = s.has_socket,
        .is_appraised = s.is_appraised,
    };
}

NpcDrop npc_drop(const vosk_data::NpcDatabase& npcs, vosk_data::NpcId npc_id) {
    NpcDrop npc;
    if (const auto* record = npcs.get_npc(npc_id)) {
        npc = {.found = true,
               .level = record->level,
               .drop_money_rate = record->drop_money_rate,
               .drop_item_rate = record->drop_item_rate,
               .drop_table_index = record->drop_table_index};
    }
    return npc;
}

// Money worth (level + 20) × multiplier × (level + drop value + 40) / 3200, nothing under 1.
std::optional<DroppedItem> money_drop(const NpcDrop& npc, std::int32_t money_multiplier, std::int32_t drop_value) {
    // In 64 bits: a product past the 32-bit range is money, not a wrapped negative; one past
    // the 64-bit range saturates.
    const std::int64_t level = npc.level;
    const std::int64_t factors[] = {level + 20, money_multiplier, level + drop_value + 40};
    std::int64_t value = 1;
    for (const std::int64_t factor : factors) {
        // On overflow the builtin stores the wrapped product, so value has to be replaced from the
        // signs of the three factors, and the loop must stop there.
        if (__builtin_mul_overflow(value, factor, &value)) {
            const bool negative = ((factors[0] < 0) != (factors[1] < 0)) != (factors[2] < 0);
            value = negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
            break;
        }
    }
    // Level 20, multiplier 100 and drop value 15 give 40 × 100 × 75 = 300000, which pays 93. Zero
    // and negative products end here too.
    if (value < 3200) {
        return std::nullopt;
    }
    return DroppedItem{vosk_game_common::Money{value / 3200}};
}

// The item code drawn from `row`; codes 1 to 4 name one of five cells further along the row.
std::int32_t drop_item_code(const std::vector<std::int32_t>& table, std::size_t row_size, std::size_t row,
                            std::int32_t drop_value, const Draw& draw) {
    // A column past the row, or a cell past the table, holds nothing: a short row never reads
    // into the next one.
    const auto cell = [&](std::size_t column) -> std::int32_t {
        // The column test comes first, so a row_size of 0 returns before the division.
        if (column >= row_size || row >= table.size() / row_size) {
            return 0;
        }
        return table[row * row_size + column];
    };
    // Needs a drop_value of at least 1, which the caller ensures, or the range would be empty. A
    // drop value of 5 reaches columns 0 to 4; from 30 on, columns 0 to 29 are open.
    std::int32_t code = cell(static_cast<std::size_t>(draw(0, std::min(drop_value, 30) - 1)));
    if (code >= 1 && code <= 4) {
        // Code 1 leads to columns 31 to 35 and code 4 to columns 46 to 50. The second cell is
        // final: a value of 1 to 4 found there is not followed again.
        code = cell(static_cast<std::size_t>(26 + 5 * code + draw(0, 4)));
    }
    return code;
}

// The dropped item of a drawn code: one consumable, a stack of gems, materials or quest items, a
// vehicle part, or a piece of equipment.
std::optional<DroppedItem> item_drop(const vosk_data::ItemReference& item, const BaseDrop& base, const NpcDrop& npc,
                                     std::int32_t drop_value, std::int32_t drop_value_bonus, std::int32_t quality_bonus,
                                     const Draw& draw) {
    switch (item.item_type) {
    case ItemType::Consumable:
        return DroppedItem{Item{StackableItem{.item = item, .quantity = 1}}};
    case ItemType::Gem:
    case ItemType::Material:
    case ItemType::Quest: {
        // Level 80, bonus 0, a draw of 20 and drop value 6 give (20 + 10) / 10 + 1 = 4. A higher
        // drop value makes the stack smaller. The divisor is at least 5, since only positive drop
        // values get this far.
        const std::int64_t q = (std::int64_t{drop_value_bonus} + draw(1, 20) + (std::int64_t{npc.level} + 10) / 9) /
                                   (std::int64_t{drop_value} + 4) +
                               1;
        if (q == 0) {
            return std::nullopt;
        }
        // Taken as unsigned, so a negative count is a full stack of 10 too.
        const std::uint32_t quantity = q < 0 || q > 10 ? 10 : static_cast<std::uint32_t>(q);
        return DroppedItem{Item{StackableItem{.item = item, .quantity = quantity}}};
    }
    case ItemType::Vehicle:
        // Uses no draws: durability is the base item's own value and life is fixed, unlike other
        // equipment.
        return DroppedItem{Item{EquipmentItem{.item = item,
                                              .gem = 0,
                                              .durability = base.durability,
                                              .life = 1000,
                                              .grade = 0,
                                              .is_crafted = false,
                                              .has_socket = false,
                                              .is_appraised = false}}};
    default:
        return DroppedItem{Item{equipment_drop(item, base, npc, quality_bonus, draw)}};
    }
}

} // namespace

std::optional<DroppedItem> DropTableData::get_drop(std::int32_t item_drop_bonus, std::int32_t money_multiplier,
                                                   vosk_data::NpcId npc_id, std::uint16_t zone_row,
                                                   std::int32_t drop_penalty, std::int32_t drop_value_bonus,
                                                   std::int32_t quality_bonus) const {
    return get_drop_with(item_drop_bonus, money_multiplier, npc_id, zone_row, drop_penalty, drop_value_bonus,
                         quality_bonus, thread_draw);
}

std::optional<DroppedItem> DropTableData::get_drop_with(std::int32_t item_drop_bonus, std::int32_t money_multiplier,
                                                        vosk_data::NpcId npc_id, std::uint16_t zone_row,
                                                        std::int32_t drop_penalty, std::int32_t drop_value_bonus,
                                                        std::int32_t quality_bonus, const Draw& draw) const {
    if (drop_penalty > 10) {
        return std::nullopt;
    }
    // A negative penalty counts as 0, so it cannot act as a bonus.
    const std::int32_t pen = std::max(drop_penalty, 0);
    const NpcDrop npc = npc_drop(*npc_database, npc_id);

    const std::int32_t m = draw(1, 100);
    // With no penalty the fixed part is −56 − 10 = −66. Item drop bonus 100, item rate 20, value
    // bonus 0 and m = 14 leave 40, and 0.38 × 40 gives a drop value of 15. Each penalty point
    // takes 3.5 off before the scaling.
    const std::int32_t drop_value =
        to_i32(0.38f * (f32(drop_value_bonus) + ((f32(pen) + 16.0f) * -3.5f +
                                                 ((f32(item_drop_bonus) + f32(npc.drop_item_rate)) - f32(m)) - 10.0f)));
    if (drop_value <= 0) {
        return std::nullopt;
    }
    // Once this roll picks money the item path is closed: an amount too small to pay means no drop
    // at all.
    if (draw(1, 100) <= npc.drop_money_rate) {
        return money_drop(npc, money_multiplier, drop_value);
    }

    // The draw is skipped when the NPC has no record, which shifts all later draws by one; callers
    // supplying their own draws must allow for that.
    const std::size_t row = npc.found && draw(1, 100) <= npc.drop_item_rate ? npc.drop_table_index : zone_row;
    const std::int32_t code = drop_item_code(table, row_size, row, drop_value, draw);
    if (code <= 0) {
        return std::nullopt;
    }
    const auto item = vosk_data_zarn::decode_item_base1000(static_cast<std::size_t>(code));
    if (!item) {
        return std::nullopt;
    }
    // An item without a record keeps rare type 0 and durability 0, so as equipment it still goes
    // through the rare type 0 gem roll.
    BaseDrop base;
    if (const auto* record = item_database->get_base_item(*item)) {
        base = {.durability = record->durability, .rare_type = record->rare_type, .quality = record->quality};
    }
    return item_drop(*item, base, npc, drop_value, drop_value_bonus, quality_bonus, draw);
}

std::unique_ptr<DropTable> get_drop_table(const vosk_file_readers::VirtualFilesystem& vfs,
                                          std::shared_ptr<const vosk_data::ItemDatabase> item_database,
                                          std::shared_ptr<const vosk_data::NpcDatabase> npc_database) {
    const auto stb = vfs.read_file<vosk_file_readers::StbFile>("3DDATA/STB/ITEM_DROP.STB");
    if (!stb) {
        return nullptr;
    }
    std::vector<std::int32_t> table;
    table.reserve(stb->rows * stb->columns);
    // Row by row, since the lookup computes row * row_size + column with the column count passed
    // below as row_size.
    for (std::size_t row = 0; row < stb->rows; ++row) {
        for (std::size_t column = 0; column < stb->columns; ++column) {
            table.push_back(stb->get_int(row, column));
        }
    }
    vosk_core::logger(log_target).debug("Loaded {} drop table rows", stb->rows);
    return std::make_unique<DropTableData>(std::move(table), stb->columns, std::move(item_database),
                                           std::move(npc_database));
}

} // namespace vosk_game_zarn
