#include "src/lib/credentials/secret_service_store.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

namespace vosk_client {
namespace {

// Runs only as the dedicated CTest test, on a private session bus with an unlocked keyring in the
// test's own home; never against the user's keyring.
TEST(SecretServiceStoreAgainstKeyring, stores_reads_replaces_and_clears_the_entry) {
    if (std::getenv("VOSK_SECRET_SERVICE_TEST") == nullptr) {
        GTEST_SKIP() << "runs only under the private session bus of its own CTest test";
    }
    SecretServiceStore store("vosk-client-test");
    const auto first = store.lookup();
    if (!first) {
        // CI installs the keyring, so there a store that cannot start is a failure, not a skip.
        if (std::getenv("CI") != nullptr) {
            FAIL() << "no secret service on the private bus: " << first.error().full_text();
        }
        GTEST_SKIP() << "no secret service on the private bus (gnome-keyring-daemon did not start): "
                     << first.error().full_text();
    }
    EXPECT_EQ(*first, std::nullopt);
    ASSERT_TRUE(store.store("pässword with ünicode").has_value());
    EXPECT_EQ(store.lookup().value(), "pässword with ünicode");
    ASSERT_TRUE(store.store("second").has_value());
    EXPECT_EQ(store.lookup().value(), "second");
    ASSERT_TRUE(store.clear().has_value());
    EXPECT_EQ(store.lookup().value(), std::nullopt);
    EXPECT_TRUE(store.clear().has_value()) << "clearing a missing entry succeeds";
}

TEST(SecretServiceStore, without_a_session_bus_the_platform_store_is_none) {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr || std::getenv("XDG_RUNTIME_DIR") != nullptr) {
        GTEST_SKIP() << "a session bus may be reachable here";
    }
    const auto store = make_platform_credential_store();
    EXPECT_NE(dynamic_cast<NoCredentialStore*>(store.get()), nullptr);
    EXPECT_FALSE(store->lookup().has_value());
}

} // namespace
} // namespace vosk_client
