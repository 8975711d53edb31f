/*
 * Checks that a Password yields MD5 text from either of its forms and that printing one reveals
 * the form but not the content. Plaintext is hashed by to_md5, while text already given as Md5 is
 * passed through.
 */
#include "vosk-game-common/src/password.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_game_common {
namespace {

TEST(Password, plaintext_hashes_to_lower_case_md5_and_md5_text_is_kept) {
    struct Case {
        Password password;
        std::string expected;
    };
    // The hash is taken over the raw bytes, so the accented letter goes in as its two UTF-8 bytes.
    // Text given as Md5 is neither validated nor hashed again: "not hex at all" comes back as it
    // went in.
    const std::array cases = {
        Case{Password{Password::Plaintext{""}}, "d47674ac2c7e54972b55dccb0338e717"},
        Case{Password{Password::Plaintext{"abc"}}, "9098b617171e5464c43a69093fed6963"},
        Case{Password{Password::Plaintext{"message digest"}}, "f96f29e1242dd8c5deea1f2da236645d"},
        // UTF-8 bytes of "é".
        Case{Password{Password::Plaintext{"\xC3\xA9"}}, "66053eb2c90d699bcdc05f5a61f08a93"},
        Case{Password{Password::Md5{"not hex at all"}}, "not hex at all"},
        Case{Password{Password::Md5{""}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.password.to_md5(), c.expected);
    }
}

TEST(Password, debug_text_shows_the_form_and_hides_the_secret) {
    // The word before the bracket is the sole difference between the two forms in the output.
    EXPECT_EQ(fmt::format("{}", Password{Password::Plaintext{"hunter2"}}), "Plaintext(<redacted>)");
    EXPECT_EQ(fmt::format("{}", Password{Password::Md5{"0123abcd"}}), "Md5(<redacted>)");
}

} // namespace
} // namespace vosk_game_common
