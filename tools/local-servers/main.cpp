// vosk-local-servers [--port N] [--keys-out FILE] [--log FILE] [--port-file FILE]
//                    [--client-pid PID] [--time-limit S] [--idle-limit S] [--hostile]
// A login, a world and a game server on 127.0.0.1 for the client to play against on generated
// data. The codec keys are made up; `--keys-out` writes them as a keys file for the client's
// settings (`keys_file` under `[filesystem]`). Every request is logged, to standard output and to
// the `--log` file. Stops when the client's process ends, when no client has been connected for
// the idle limit after one was, or at the time limit. `--hostile` plays the normal road, then
// lies and breaks (hostile_road.hpp).

#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "testing/servers/local_servers.hpp"
#include "testing/servers/packet_codec_keys_generator.hpp"
#include "tools/local-servers/hostile_road.hpp"

namespace {

constexpr std::uint32_t keys_seed = 0x10CA15EE;

int usage() {
    fmt::print(stderr, "usage: vosk-local-servers [--port N] [--keys-out FILE] [--log FILE] [--port-file FILE]\n"
                       "                          [--client-pid PID] [--time-limit S] [--idle-limit S]"
                       " [--hostile]\n");
    return 2;
}

template <class T>
std::optional<T> number(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    vosk_testing_servers::LocalServersOptions options;
    options.keys = vosk_testing_servers::generate_packet_codec_keys(keys_seed);
    std::string keys_out;
    std::string log_path;
    std::string port_file;
    bool hostile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--hostile") {
            hostile = true;
            continue;
        }
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string_view value = argv[++i];
        if (arg == "--port") {
            const auto port = number<std::uint16_t>(value);
            if (!port) {
                return usage();
            }
            options.login_port = *port;
        } else if (arg == "--keys-out") {
            keys_out = value;
        } else if (arg == "--log") {
            log_path = value;
        } else if (arg == "--port-file") {
            port_file = value;
        } else if (arg == "--client-pid") {
            options.client_pid = number<int>(value);
            if (!options.client_pid) {
                return usage();
            }
        } else if (arg == "--time-limit" || arg == "--idle-limit") {
            const auto seconds = number<unsigned>(value);
            if (!seconds || *seconds == 0) {
                return usage();
            }
            (arg == "--time-limit" ? options.time_limit : options.idle_limit) = std::chrono::seconds(*seconds);
        } else {
            return usage();
        }
    }
    if (!keys_out.empty() && !write_file(keys_out, vosk_testing_servers::packet_codec_keys_file(options.keys))) {
        fmt::print(stderr, "Failed to write the keys file {}\n", keys_out);
        return 1;
    }
    std::FILE* log_file = nullptr;
    if (!log_path.empty()) {
        log_file = std::fopen(log_path.c_str(), "w");
        if (log_file == nullptr) {
            fmt::print(stderr, "Failed to open the log {}\n", log_path);
            return 1;
        }
    }
    // The servers' threads and the hostile steps all write here.
    auto log_mutex = std::make_shared<std::mutex>();
    options.log = [log_file, log_mutex](std::string_view line) {
        const std::lock_guard lock(*log_mutex);
        fmt::print("{}\n", line);
        std::fflush(stdout);
        if (log_file != nullptr) {
            fmt::print(log_file, "{}\n", line);
            std::fflush(log_file);
        }
    };
    if (hostile) {
        options.hooks =
            vosk_local_servers::hostile_hooks([log = options.log](std::string_view server, std::string_view text) {
                log(fmt::format("{}: {}", server, text));
            });
    }
    try {
        vosk_testing_servers::LocalServers servers(std::move(options));
        // Written once the servers listen, so that a script waiting for it can start the client.
        if (!port_file.empty() && !write_file(port_file, fmt::format("{}\n", servers.login_port()))) {
            fmt::print(stderr, "Failed to write the port file {}\n", port_file);
            return 1;
        }
        servers.run();
    } catch (const std::system_error& e) {
        fmt::print(stderr, "The servers cannot listen on 127.0.0.1: {}\n", e.what());
        return 1;
    }
    if (log_file != nullptr) {
        std::fclose(log_file);
    }
    return 0;
}
