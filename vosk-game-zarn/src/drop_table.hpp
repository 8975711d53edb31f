#pragma once

// What a defeated monster leaves behind: money, an item, or nothing. Built on request from the
// drop table file; immutable afterwards and safe to call from any thread at the same time (the
// draws use the calling thread's own random generator). The client itself never builds it.

#include <cstdint>
#include <memory>
#include <optional>

#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-file-readers/src/vfs.hpp"
#include "vosk-game-common/src/dropped_item.hpp"

namespace vosk_game_zarn {

class DropTable {
public:
    virtual ~DropTable() = default;

    // None when nothing drops. Random.
    [[nodiscard]] virtual std::optional<vosk_game_common::DroppedItem>
    get_drop(std::int32_t item_drop_bonus, std::int32_t money_multiplier, vosk_data::NpcId npc_id,
             std::uint16_t zone_row, std::int32_t drop_penalty, std::int32_t drop_value_bonus,
             std::int32_t quality_bonus) const = 0;
};

// None when "3DDATA/STB/ITEM_DROP.STB" cannot be read; the read error is not kept.
[[nodiscard]] std::unique_ptr<DropTable> get_drop_table(const vosk_file_readers::VirtualFilesystem& vfs,
                                                        std::shared_ptr<const vosk_data::ItemDatabase> item_database,
                                                        std::shared_ptr<const vosk_data::NpcDatabase> npc_database);

} // namespace vosk_game_zarn
