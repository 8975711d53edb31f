/*
 * Checks that the four page type names survive formatting and parsing, and that text with other
 * case, a missing letter or an extra space is refused.
 */
#include "vosk-game-common/src/inventory_page_type.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

TEST(InventoryPageType, text_form_round_trips_case_sensitively) {
    for (const auto page_type : {InventoryPageType::Equipment, InventoryPageType::Consumables,
                                 InventoryPageType::Materials, InventoryPageType::Vehicles}) {
        const std::string text = fmt::format("{}", page_type);
        EXPECT_EQ(vosk_data::try_from_str<InventoryPageType>(text), page_type) << text;
    }
    // The round trip would pass with any set of distinct names, so one name is also compared
    // literally.
    EXPECT_EQ(fmt::format("{}", InventoryPageType::Consumables), "Consumables");
    for (const char* text : {"equipment", "VEHICLES", "Material", "", " Materials", "Equipment "}) {
        EXPECT_FALSE(vosk_data::try_from_str<InventoryPageType>(text)) << text;
    }
}

} // namespace
} // namespace vosk_game_common
