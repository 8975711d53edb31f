#pragma once

// A login, a world and a game server on 127.0.0.1 for a real client to play against, each on a
// thread of its own over the fake server core: any account logs in, one world server offers two
// channels and three characters, and the game server plays `LocalGame`. Every request is written
// to the log, one line each (passwords and their digests never are). `run` returns when the
// client has gone: its process has ended, or no connection has been open for the idle limit
// after one was, or the time limit has passed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vosk-network-zarn/src/packet_codec_keys.hpp"

namespace vosk_testing_servers {

class FakeSession;

// Where a test tool may take a session over from the servers' normal answers. A hook returns true
// when it took the session over: the session is then closed and the server waits for the next.
struct LocalServersHooks {
    // A client connected to `server` ("login", "world" or "game"); `number` counts that server's
    // sessions from 1.
    std::function<bool(std::string_view server, std::size_t number, FakeSession& session)> on_connect;
    // A request reached `server`, before its answer; true ends the session without one.
    std::function<bool(std::string_view server, std::uint16_t command, FakeSession& session)> on_request;
    // The game server answered the zone join of its session `number`.
    std::function<bool(std::size_t number, FakeSession& session)> after_join_zone;
};

struct LocalServersOptions {
    vosk_network_zarn::PacketCodecKeys keys;
    std::uint16_t login_port = 29000; // 0 takes a free port
    std::chrono::seconds time_limit{3600};
    std::chrono::seconds idle_limit{30};
    // The client's process; the servers stop once it has ended.
    std::optional<int> client_pid;
    std::function<void(std::string_view)> log;
    LocalServersHooks hooks;
};

class LocalServers {
public:
    // Throws `std::system_error` when a port cannot be taken.
    explicit LocalServers(LocalServersOptions options);
    ~LocalServers();
    LocalServers(const LocalServers&) = delete;
    LocalServers& operator=(const LocalServers&) = delete;

    [[nodiscard]] std::uint16_t login_port() const;
    // Serves until the client has gone, the time limit passed or `stop` was called; why it stopped.
    std::string run();
    // Ends `run` within a tenth of a second; thread-safe.
    void stop();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace vosk_testing_servers
