// The debug browsers over the generated data: their filters, and each action as the message it
// sends or the change it makes, driven through the GUI.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/tests/systems/systems_test_support.hpp"
#include "src/tests/ui/debug_browser_test_app.hpp"
#include "src/ui/debug_list_filter.hpp"
#include "src/ui/ui_debug_item_list_system.hpp"

namespace vosk_client {
namespace {

using test::DebugBrowserApp;

std::vector<std::string> chat_lines(testing::SentMessages& sent) {
    std::vector<std::string> lines;
    for (const auto& message : sent.take()) {
        if (const auto* chat = std::get_if<vosk_game_common::client_message::Chat>(&message.value)) {
            lines.push_back(chat->text);
        }
    }
    return lines;
}

TEST(DebugBrowsers, item_spawn_sends_the_item_command) {
    DebugBrowserApp app(AppState::Game);
    testing::SentMessages sent(app);
    app.windows().item_list_open = true;
    app.enlarge("Item List");
    ASSERT_TRUE(app.draw_png("debug_item_list").has_value());
    const auto buttons = app.action_buttons("Item List");
    ASSERT_FALSE(buttons.empty());
    app.click(buttons.front());
    EXPECT_EQ(chat_lines(sent), std::vector<std::string>{"/item 1 1 1 0 0 0"});
    ASSERT_TRUE(app.draw_png("debug_item_list").has_value());
}

} // namespace
} // namespace vosk_client
