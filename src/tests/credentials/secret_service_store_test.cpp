#include "src/credentials/secret_service_store.hpp"

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "src/credentials/session_bus.hpp"
#include "src/tests/app/test_folder.hpp"
#include "testing/app/scoped_environment.hpp"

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

// The session bus the platform store and SDL's video start depend on.

std::optional<std::string> session_bus_address() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr ? std::optional<std::string>(address) : std::nullopt;
}

TEST(SessionBus, an_address_or_the_user_bus_socket_is_a_bus_and_without_one_none_is_started) {
    const auto folder = testing::make_test_folder();
    const auto with_bus = folder / "with-bus";
    const auto without_bus = folder / "without-bus";
    std::filesystem::create_directories(with_bus);
    std::filesystem::create_directories(without_bus);
    testing::write_text(with_bus / "bus", "");
    struct Case {
        const char* address;
        const char* runtime_dir;
        bool bus;
        std::optional<std::string> address_after;
    };
    const std::string with = with_bus.string();
    const std::string without = without_bus.string();
    const Case cases[] = {
        {nullptr, nullptr, false, no_session_bus_address},
        {"", nullptr, false, no_session_bus_address},
        {nullptr, without.c_str(), false, no_session_bus_address},
        {nullptr, "", false, no_session_bus_address},
        {no_session_bus_address, nullptr, false, no_session_bus_address},
        {nullptr, with.c_str(), true, std::nullopt},
        {"unix:path=/run/user/1000/bus", nullptr, true, "unix:path=/run/user/1000/bus"},
    };
    for (const Case& c : cases) {
        const engine::ScopedEnvironment env{{"DBUS_SESSION_BUS_ADDRESS", c.address},
                                            {"XDG_RUNTIME_DIR", c.runtime_dir}};
        const std::string label = std::string("address ") + (c.address ? c.address : "unset") + ", runtime dir " +
                                  (c.runtime_dir ? c.runtime_dir : "unset");
        EXPECT_EQ(has_session_bus(), c.bus) << label;
        disable_session_bus_autolaunch();
        EXPECT_EQ(session_bus_address(), c.address_after) << label;
        EXPECT_EQ(has_session_bus(), c.bus) << label << ", once the autolaunch is disabled";
        // The credential store asks once the autolaunch is disabled (main's order).
        const auto store = make_platform_credential_store();
        EXPECT_EQ(dynamic_cast<NoCredentialStore*>(store.get()) == nullptr, c.bus) << label;
    }
}

// The page faults of this process's ended children: a child that ran at all has some.
long child_page_faults() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Its own entry (and process): SDL asks for the session bus once per process, so an earlier video
// start in the same process would leave nothing to see here.
TEST(SessionBusAutolaunch, sdl_video_start_without_a_session_bus_starts_no_process) {
    const auto folder = testing::make_test_folder();
    // A display named is what lets libdbus autolaunch; the offscreen driver never connects to it.
    const engine::ScopedEnvironment env{{"DBUS_SESSION_BUS_ADDRESS", nullptr},
                                        {"XDG_RUNTIME_DIR", folder.c_str()},
                                        {"DISPLAY", ":97"},
                                        {"WAYLAND_DISPLAY", nullptr},
                                        {"SDL_VIDEODRIVER", "offscreen"}};
    disable_session_bus_autolaunch();
    const long before = child_page_faults();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(child_page_faults(), before) << "a child process ran (to start a session bus)";
}

} // namespace
} // namespace vosk_client
