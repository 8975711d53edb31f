/*
 * Checks that clipboard calls fail while SDL video is down and, once it is up, carry non-ASCII
 * UTF-8 text both ways.
 */
#include "engine/window/clipboard.hpp"

#include <SDL.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SdlOffscreen, the_clipboard_needs_sdl_video_and_then_round_trips_text) {
    // The refusal can only be seen if nothing else in this process has started video.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        EXPECT_FALSE(platform_clipboard_text());
        EXPECT_FALSE(set_platform_clipboard_text("early"));
    }

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(set_platform_clipboard_text("\xEC\x95\x88\xEB\x85\x95 copied"));
    EXPECT_EQ(platform_clipboard_text(), "\xEC\x95\x88\xEB\x85\x95 copied");
    char* seen = SDL_GetClipboardText();
    EXPECT_STREQ(seen, "\xEC\x95\x88\xEB\x85\x95 copied") << "what other programs read";
    SDL_free(seen);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
} // namespace engine
