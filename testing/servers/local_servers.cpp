/*
 * Runs a login, a world and a game server as three accept loops, each on a thread of its own, over
 * one shared State. A client is handed from login to world to game: the reply that sends it on
 * carries the next server's port, token and seed. The character chosen on the world server is left
 * in State under the mutex, and the game server takes it up at the connection request. The way
 * back to character select crosses threads the other way, through an atomic flag that the world's
 * idle step consumes. The thread in run only watches the stop conditions, then raises stopping and
 * joins the others.
 */
#include "testing/servers/local_servers.hpp"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "testing/servers/fake_server.hpp"
#include "testing/servers/local_game.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_session.hpp"
#include "vosk-network-zarn/src/packets/login_client_packets.hpp"
#include "vosk-network-zarn/src/packets/login_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_client_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets.hpp"
#include "vosk-network-zarn/src/packets/world_server_packets_character_list.hpp"

namespace vosk_testing_servers {

namespace lcp = vosk_network_zarn::login_client_packets;
namespace lsp = vosk_network_zarn::login_server_packets;
namespace wcp = vosk_network_zarn::world_client_packets;
namespace wsp = vosk_network_zarn::world_server_packets;
namespace gc = vosk_game_common;
using vosk_network_common::Packet;
using Clock = std::chrono::steady_clock;

namespace {

// Each seed is used twice: its server is built with it, and the reply that sends the client there
// names it. Both uses must keep the same value, or the two ends would not agree on the seed.
constexpr std::uint32_t world_seed = 0x10CA1001;
constexpr std::uint32_t game_seed = 0x10CA1002;
// Handed out by the login server's join reply and expected back in the world's connection request,
// which is refused without it.
constexpr std::uint32_t world_token = 0x70CE0001;
constexpr std::uint32_t game_token = 0x70CE0002;
constexpr std::uint32_t world_server_id = 1;
// The three starting characters leave two slots free, so a third creation is refused.
constexpr std::size_t character_slots = 5;
// How long one receive waits. It also sets how soon a quiet session notices stopping and how often
// its idle step runs.
constexpr auto poll = std::chrono::milliseconds(50);

std::vector<gc::CharacterListItem> starting_characters() {
    // Three jobs of the generated job names, both genders.
    const std::tuple<const char*, std::uint16_t, std::uint32_t, gc::CharacterGender> rows[] = {
        {"Aldric", 1, 12, gc::CharacterGender::Male},
        {"Brina", 2, 9, gc::CharacterGender::Female},
        {"Corvin", 3, 5, gc::CharacterGender::Male},
    };
    std::vector<gc::CharacterListItem> list;
    for (const auto& [name, job, level, gender] : rows) {
        auto& c = list.emplace_back();
        c.info.name = name;
        c.info.job = job;
        c.info.gender = gender;
        c.level = {level};
    }
    return list;
}

// Tells a quiet connection from a broken one by the start of the receive error's text. If that
// wording changed, serve would take the first quiet 50 ms for the end of the session.
bool timed_out(const std::string& error) {
    return error.starts_with("nothing within");
}

} // namespace

// Shared by the three server threads and the one in run. What is neither atomic nor under the
// mutex is set up before the threads start or used by one of them.
struct LocalServers::State {
    // The servers read their keys from options, not from o, which has been moved from by then.
    // That works because options is declared before them and members are built in declaration
    // order.
    explicit State(LocalServersOptions o)
        : options(std::move(o)), login(options.keys, std::nullopt, options.login_port), world(options.keys, world_seed),
          game(options.keys, game_seed) {}

    LocalServersOptions options;
    FakeServer login;
    FakeServer world;
    FakeServer game;
    // Zero point of the log's times and of the time limit, so the limit counts from construction,
    // not from the call of run.
    Clock::time_point started = Clock::now();
    // Raised by run alone, once it has its reason; stop sets stop_requested instead, which run
    // polls.
    std::atomic<bool> stopping{false};
    // Set on the game thread and taken on the world thread, because the packet that answers the
    // request goes out on the world session.
    std::atomic<bool> return_to_select{false};
    std::atomic<bool> stop_requested{false};

    std::mutex mutex; // guards what follows
    std::size_t open_sessions = 0;
    // Keeps the idle limit from counting before a first client has come.
    bool ever_opened = false;
    Clock::time_point last_closed = Clock::now();
    std::vector<gc::CharacterListItem> characters = starting_characters();
    std::optional<LocalCharacter> picked;

    // Takes the mutex so that options.log is never entered by two server threads at once. The
    // mutex is not recursive: a caller that already holds it would deadlock here, which is why the
    // methods below release it in an inner block before they log.
    void log(std::string_view server, std::string_view text) {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        const std::string line = fmt::format("[{:9.3f}] {}: {}", seconds, server, text);
        std::lock_guard lock(mutex);
        if (options.log) {
            options.log(line);
        }
    }

    void opened(std::string_view server) {
        {
            std::lock_guard lock(mutex);
            ++open_sessions;
            ever_opened = true;
        }
        log(server, "client connected");
    }

    // Must follow each opened exactly once. A missed call would keep open_sessions above zero and
    // disable the idle limit; an extra one would wrap the unsigned count.
    void closed(std::string_view server, std::string_view why) {
        {
            std::lock_guard lock(mutex);
            --open_sessions;
            last_closed = Clock::now();
        }
        log(server, fmt::format("client left ({})", why));
    }

    // Sends in order and stops at the first failure. The false travels back through the answer or
    // idle function to serve, which then ends the session.
    bool send(FakeSession& session, std::string_view server, const std::vector<Packet>& packets) {
        for (const auto& packet : packets) {
            if (auto sent = session.send(packet); !sent) {
                log(server, fmt::format("sending [{:03X}] failed: {}", packet.command, sent.error()));
                return false;
            }
        }
        return true;
    }

    // Serves the sessions of one server, one at a time, until the servers stop. `answer` handles
    // a packet (returning false ends the session); `idle` runs between packets.
    void serve(FakeServer& server, std::string_view name,
               const std::function<bool(FakeSession&, const Packet&)>& answer,
               const std::function<bool(FakeSession&)>& idle) {
        // Counts accepted sessions, those a hook takes over included, so the hook can pick one by
        // its number.
        std::size_t number = 0;
        while (!stopping) {
            // The wait is bounded so that stopping is looked at again at least every 200 ms while
            // nobody connects.
            auto session = server.accept(std::chrono::milliseconds(200));
            if (!session) {
                continue;
            }
            opened(name);
            ++number;
            // Stands unless the inner loop breaks with a reason of its own, that is, when it ends
            // because stopping was raised.
            std::string why = "the servers stop";
            // The hook is tested before the call because calling an empty std::function throws.
            if (options.hooks.on_connect && options.hooks.on_connect(name, number, *session)) {
                session->close();
                closed(name, "taken over by the hook");
                continue;
            }
            while (!stopping) {
                auto packet = session->receive(poll);
                if (!packet) {
                    // A timeout is no error here: it is the moment for the idle step. While
                    // packets keep arriving less than 50 ms apart, idle does not run.
                    if (timed_out(packet.error())) {
                        if (idle && !idle(*session)) {
                            why = "ended by the server";
                            break;
                        }
                        continue;
                    }
                    why = packet.error();
                    break;
                }
                if (options.hooks.on_request && options.hooks.on_request(name, packet->command, *session)) {
                    why = "taken over by the hook";
                    break;
                }
                if (!answer(*session, *packet)) {
                    why = "ended by the server";
                    break;
                }
            }
            session->close();
            closed(name, why);
        }
    }

    // Any account gets in: the requests are read for the log and for the ids to echo. A command
    // without a case is logged and the session goes on.
    bool answer_login(FakeSession& session, const Packet& packet) {
        switch (packet.command) {
        case lcp::PacketClientConnect::command:
            log("login", "connect");
            return send(session, "login", {lsp::PacketConnectionReply{}.write()});
        case lcp::PacketClientLoginRequest::command: {
            // An unreadable request changes only the log line; the reply is the same.
            const auto request = lcp::PacketClientLoginRequest::read(packet);
            log("login", fmt::format("login as {:?}", request ? request->username : std::string("(unreadable)")));
            return send(session, "login", {lsp::PacketServerLoginReply{0, {{world_server_id, "Local"}}}.write()});
        }
        case lcp::PacketClientChannelList::command: {
            const auto request = lcp::PacketClientChannelList::read(packet);
            const std::uint32_t id = request ? request->server_id : 0;
            log("login", fmt::format("channel list of server {}", id));
            return send(session, "login",
                        {lsp::PacketServerChannelList{id, {{1, "Channel 1"}, {2, "Channel 2"}}}.write()});
        }
        case lcp::PacketClientSelectServer::command: {
            const auto request = lcp::PacketClientSelectServer::read(packet);
            // The test for an unreadable request comes first because the others read through it.
            // The accepted channels 1 and 2 are the ones the channel list offers: channel 3 of
            // server 1 gets the refusal with zero token, seed and port.
            if (!request || request->server_id != world_server_id || request->channel_id < 1 ||
                request->channel_id > 2) {
                log("login", "join of an unknown server or channel");
                return send(session, "login", {lsp::PacketServerSelectServer{3, 0, 0, "", 0}.write()});
            }
            log("login", fmt::format("join server {} channel {}", request->server_id, request->channel_id));
            // The port is asked of the running server, since the world server is not given a fixed
            // one.
            return send(session, "login",
                        {lsp::PacketServerSelectServer{0, world_token, world_seed, "127.0.0.1", world.port()}.write()});
        }
        default:
            log("login", fmt::format("unanswered [{:03X}]", packet.command));
            return true;
        }
    }

    // Works on the character list, which lives in State and so outlasts a session: a client that
    // reconnects finds the characters it created.
    bool answer_world(FakeSession& session, const Packet& packet) {
        switch (packet.command) {
        case wcp::PacketClientConnectRequest::command: {
            const auto request = wcp::PacketClientConnectRequest::read(packet);
            const bool known = request && request->login_token == world_token;
            log("world", known ? "connect" : "connect with an unknown token (refused)");
            // The reply goes out in both cases; the trailing condition then returns false for an
            // unknown token, so serve closes the session after the refusal was sent.
            return send(session, "world",
                        {wsp::PacketConnectionReply{known ? std::uint8_t{0} : std::uint8_t{1}, 1}.write()}) &&
                   known;
        }
        case wcp::PacketClientCharacterList::command: {
            // Copied under the lock so that logging and sending can run without it.
            std::vector<gc::CharacterListItem> list;
            {
                std::lock_guard lock(mutex);
                list = characters;
            }
            log("world", fmt::format("character list ({} characters)", list.size()));
            return send(session, "world", {wsp::PacketServerCharacterList{list}.write()});
        }
        case wcp::PacketClientCreateCharacter::command: {
            const auto request = wcp::PacketClientCreateCharacter::read(packet);
            if (!request) {
                log("world", "create character (unreadable)");
                return true;
            }
            // 0 means created, 2 that the name is taken, 4 that the slots are full. The name is
            // checked first, so a taken name on a full list gives 2.
            std::uint8_t result = 0;
            {
                // One lock covers both checks and the insertion, so the list cannot change between
                // them.
                std::lock_guard lock(mutex);
                const bool taken = std::ranges::any_of(
                    characters, [&](const gc::CharacterListItem& c) { return c.info.name == request->name; });
                if (taken) {
                    result = 2;
                } else if (characters.size() >= character_slots) {
                    result = 4;
                } else {
                    auto& c = characters.emplace_back();
                    c.info.name = request->name;
                    c.info.gender = request->gender;
                    c.info.hair = request->hair;
                    c.info.face = request->face;
                    c.level = {1};
                }
            }
            log("world", fmt::format("create character {:?}{}", request->name, result == 0 ? "" : " (refused)"));
            return send(session, "world", {wsp::PacketServerCreateCharacterReply{result, false}.write()});
        }
        case wcp::PacketClientDeleteCharacter::command: {
            const auto request = wcp::PacketClientDeleteCharacter::read(packet);
            if (!request) {
                log("world", "delete character (unreadable)");
                return true;
            }
            wsp::PacketServerDeleteCharacterReply reply;
            reply.name = request->name;
            {
                std::lock_guard lock(mutex);
                // A delete only sets the time and the entry stays in the list, so it still holds
                // its slot and its name; an undelete clears the time again.
                for (auto& c : characters) {
                    if (c.info.name == request->name) {
                        if (request->is_delete) {
                            c.delete_time = gc::CharacterDeleteTime{};
                        } else {
                            c.delete_time.reset();
                        }
                    }
                }
            }
            if (request->is_delete) {
                reply.result = wsp::PacketServerDeleteCharacterReply::Started{gc::CharacterDeleteTime{}};
            } else {
                reply.result = wsp::PacketServerDeleteCharacterReply::Cancelled{};
            }
            log("world", fmt::format("{} character {:?}", request->is_delete ? "delete" : "undelete", request->name));
            return send(session, "world", {reply.write()});
        }
        case wcp::PacketClientSelectCharacter::command: {
            const auto request = wcp::PacketClientSelectCharacter::read(packet);
            std::optional<LocalCharacter> found;
            if (request) {
                std::lock_guard lock(mutex);
                for (const auto& c : characters) {
                    if (c.info.name == request->name) {
                        found = LocalCharacter{c.info.name, c.info.job, c.level.level, c.info.gender};
                    }
                }
                // Stored before the reply that sends the client to the game server, so it is in
                // place when the client arrives there. An unknown name clears an earlier choice,
                // while an unreadable request leaves it alone.
                picked = found;
            }
            // No reply is sent, but the session stays open for another choice.
            if (!found) {
                log("world", "select an unknown character");
                return true;
            }
            log("world", fmt::format("select character {:?}", found->name));
            // The seed must be the one the game server was built with.
            return send(session, "world",
                        {wsp::PacketServerMoveServer{game.port(), game_token, game_seed, "127.0.0.1"}.write()});
        }
        default:
            log("world", fmt::format("unanswered [{:03X}]", packet.command));
            return true;
        }
    }

    bool world_idle(FakeSession& session) {
        // The exchange reads and clears the flag in one step, so a request seen here is answered
        // with one packet and not again at the next idle step.
        if (return_to_select.exchange(false)) {
            log("world", "back to character select");
            Packet back = Packet::with_data(wsp::return_to_character_select_command, {});
            return send(session, "world", {back});
        }
        return true;
    }

    // The game and the join count live here, outside any session, and only the game thread touches
    // them, so they need no lock. A game lasts until the next connection request replaces it, even
    // across a reconnect.
    void serve_game() {
        constexpr std::uint16_t join_zone_request = vosk_network_zarn::PacketClientJoinZone::command;
        std::size_t joins = 0;
        std::optional<LocalGame> play;
        const auto name = std::string_view("game");
        serve(
            game, name,
            [&](FakeSession& session, const Packet& packet) {
                if (packet.command == vosk_network_zarn::game_client_packets::PacketClientConnectRequest::command) {
                    std::lock_guard lock(mutex);
                    play.emplace(picked.value_or(LocalCharacter{"Wanderer", 1, 1, gc::CharacterGender::Male}));
                }
                if (!play) {
                    log(name, fmt::format("[{:03X}] before the connection request (ignored)", packet.command));
                    return true;
                }
                if (packet.command == vosk_network_zarn::PacketClientReturnToCharacterSelect::command) {
                    log(name, "back to character select");
                    // The game session stays open; the world thread sends the packet at its next
                    // idle step.
                    return_to_select = true;
                    return true;
                }
                auto answer = play->handle(packet, Clock::now());
                log(name, answer.request);
                if (!send(session, name, answer.packets)) {
                    return false;
                }
                // Runs after the join's answer has been sent, so the hook meets a client that has
                // been told of the zone. The result is negated because a hook says true when it
                // took over, while serve expects false to end the session.
                if (packet.command == join_zone_request && options.hooks.after_join_zone) {
                    ++joins;
                    return !options.hooks.after_join_zone(joins, session);
                }
                return true;
            },
            [&](FakeSession& session) {
                // Before the first connection request there is no game whose time could advance.
                if (!play) {
                    return true;
                }
                for (auto& event : play->tick(Clock::now())) {
                    log(name, event.request);
                    if (!send(session, name, event.packets)) {
                        return false;
                    }
                }
                return true;
            });
    }
};

// The servers are created here rather than in run, so login_port can be asked before run is
// called.
LocalServers::LocalServers(LocalServersOptions options) : state_(std::make_shared<State>(std::move(options))) {}

LocalServers::~LocalServers() = default;

std::uint16_t LocalServers::login_port() const {
    return state_->login.port();
}

// Only leaves a mark. The wait for the threads happens in run, so run can return later than its
// next check.
void LocalServers::stop() {
    state_->stop_requested = true;
}

// Blocks until a stop condition holds. An object serves one run, because stopping is not lowered
// again.
std::string LocalServers::run() {
    State& s = *state_;
    s.log("servers", fmt::format("login server on 127.0.0.1:{}, world on {}, game on {}", s.login.port(),
                                 s.world.port(), s.game.port()));
    std::vector<std::thread> threads;
    // The threads hold references to s and to this object's state, so they must be joined before
    // this function returns.
    threads.emplace_back([&] {
        s.serve(s.login, "login", [&](FakeSession& session, const Packet& p) { return s.answer_login(session, p); },
                {});
    });
    threads.emplace_back([&] {
        s.serve(
            s.world, "world", [&](FakeSession& session, const Packet& p) { return s.answer_world(session, p); },
            [&](FakeSession& session) { return s.world_idle(session); });
    });
    threads.emplace_back([&] { s.serve_game(); });

    std::string why;
    while (why.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = Clock::now();
        // The order decides which reason is given when several hold at once.
        if (s.stop_requested) {
            why = "stopped by its owner";
        } else if (now - s.started >= s.options.time_limit) {
            why = fmt::format("the time limit of {} s has passed", s.options.time_limit.count());
        } else if (s.options.client_pid && ::kill(*s.options.client_pid, 0) != 0 && errno == ESRCH) {
            why = "the client's process has ended";
        } else {
            std::lock_guard lock(s.mutex);
            // With a limit of 30 s and the last session closed at 100 s, this holds from 130 s on.
            // A session that closes after now was taken gives a negative difference, which is
            // below the limit.
            if (s.ever_opened && s.open_sessions == 0 && now - s.last_closed >= s.options.idle_limit) {
                why = fmt::format("no client for {} s", s.options.idle_limit.count());
            }
        }
    }
    // Idle loops leave within one accept or receive wait. A hook that is still running is not
    // interrupted, so the join waits for it.
    s.stopping = true;
    for (auto& thread : threads) {
        thread.join();
    }
    s.log("servers", fmt::format("stopped: {}", why));
    return why;
}

} // namespace vosk_testing_servers
