#pragma once

// The D-Bus session bus of the process: whether there is one, and keeping the process from
// starting one of its own. Without an address in the environment libdbus "autolaunches" a bus
// when asked for the session bus, as SDL's video start does: it forks and runs dbus-launch
// (absent, or a bus daemon that outlives the game). The child of a fork of a threaded process
// can block for ever on a lock another thread held at the fork (the sanitizers' allocator takes
// one in the child's first allocation), and the window never opens while the parent waits on
// the child's pipe.

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vosk_client {

// An address of no transport, which every D-Bus client refuses at once without starting anything.
inline constexpr const char* no_session_bus_address = "disabled:";

// An address in DBUS_SESSION_BUS_ADDRESS (other than `no_session_bus_address`), or the user bus
// socket D-Bus clients look for without one ($XDG_RUNTIME_DIR/bus).
[[nodiscard]] inline bool has_session_bus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return std::string_view(address) != no_session_bus_address;
    }
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime_dir != nullptr && *runtime_dir != '\0' &&
           std::filesystem::exists(std::filesystem::path(runtime_dir) / "bus", error);
}

// Without a session bus, names `no_session_bus_address` as the session bus address for the rest
// of the process (and anything it starts). Call it at the start of `main`, while the process has
// one thread: the environment is not safe to change while other threads read it.
inline void disable_session_bus_autolaunch() {
    if (!has_session_bus()) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", no_session_bus_address, 1);
    }
}

} // namespace vosk_client
