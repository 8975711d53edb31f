#pragma once

// Builds the item database from the fourteen item tables and the grade table.

#include <cstddef>
#include <memory>
#include <optional>

#include "vosk-core/src/expected.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/string_database.hpp"
#include "vosk-file-readers/src/stb.hpp"
#include "vosk-file-readers/src/vfs.hpp"

namespace vosk_data_zarn {

// The first table that cannot be read fails the build; bad cells take their defaults.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const vosk_data::ItemDatabase>>
get_item_database(const vosk_file_readers::VirtualFilesystem& vfs,
                  std::shared_ptr<const vosk_data::StringDatabase> string_database);

// Fills a newly made `item` with the common part of one item row, data row `row` of its table.
// With `reject_no_icon` a row whose icon cell (column 9) is absent, not a number or 0 defines no
// item: false, and `item` is left as it was.
[[nodiscard]] bool load_base_item(const vosk_file_readers::StbRow& cells, const vosk_data::StringDatabase& strings,
                                  vosk_data::ItemType item_type, std::size_t row, bool reject_no_icon,
                                  vosk_data::BaseItemData& item);

} // namespace vosk_data_zarn
