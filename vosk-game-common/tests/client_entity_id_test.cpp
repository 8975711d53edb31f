/*
 * Pins the text that fmt gives for an entity id: the type name with the number in parentheses,
 * zero included.
 */
#include "vosk-game-common/src/messages/client_entity_id.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

TEST(ClientEntityId, debug_text_is_the_type_name_and_number) {
    EXPECT_EQ(fmt::format("{}", ClientEntityId{42}), "ClientEntityId(42)");
    EXPECT_EQ(fmt::format("{}", ClientEntityId{0}), "ClientEntityId(0)");
}

} // namespace
} // namespace vosk_game_common
