#pragma once

// The edition's drop table: the item codes of ITEM_DROP.STB, row by row, over the item and NPC
// databases. Immutable; shared read-only between threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vosk-game-zarn/src/drop_table.hpp"
#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn {

class DropTableData final : public DropTable {
public:
    DropTableData(std::vector<std::int32_t> cells, std::size_t cells_per_row,
                  std::shared_ptr<const vosk_data::ItemDatabase> items,
                  std::shared_ptr<const vosk_data::NpcDatabase> npcs)
        : table(std::move(cells)), row_size(cells_per_row), item_database(std::move(items)),
          npc_database(std::move(npcs)) {}

    std::optional<vosk_game_common::DroppedItem> get_drop(std::int32_t item_drop_bonus, std::int32_t money_multiplier,
                                                          vosk_data::NpcId npc_id, std::uint16_t zone_row,
                                                          std::int32_t drop_penalty, std::int32_t drop_value_bonus,
                                                          std::int32_t quality_bonus) const override;

    // `get_drop` with the draws supplied by the caller, in the order the rule makes them.
    [[nodiscard]] std::optional<vosk_game_common::DroppedItem>
    get_drop_with(std::int32_t item_drop_bonus, std::int32_t money_multiplier, vosk_data::NpcId npc_id,
                  std::uint16_t zone_row, std::int32_t drop_penalty, std::int32_t drop_value_bonus,
                  std::int32_t quality_bonus, const rules::Draw& draw) const;

    // Row-major cells, `row_size` per row; 0 for empty or unreadable cells.
    std::vector<std::int32_t> table;
    std::size_t row_size = 0;
    std::shared_ptr<const vosk_data::ItemDatabase> item_database;
    std::shared_ptr<const vosk_data::NpcDatabase> npc_database;
};

} // namespace vosk_game_zarn
