#pragma once

// The instruction loop behind `Lua4VM`: every prototype runs in its verified register form
// (`Lua4Program`) on one value stack shared by its nested calls. A prototype built in code has no
// register form yet: the call verifies a copy of it first and runs that, or fails with the
// verifier's error before any instruction runs. With the "lua" log at trace level the same loop
// logs every original instruction it runs, as "[pc] instruction".

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include <spdlog/logger.h>

#include "src/scripting/lua4/lua4_vm.hpp"

namespace vosk_client::lua4 {

struct Lua4CallBudget {
    std::uint64_t instructions_left = 0;
    std::size_t depth_left = 0;
};

// What one call from the host runs with.
struct Lua4CallContext {
    Lua4Globals& globals;
    Lua4VMHostClosures& host;
    Lua4CallBudget& budget;
    spdlog::logger& log;
    // Storage reused between calls: the value stack and the host results buffer.
    std::vector<Lua4Value>& stack;
    std::vector<Lua4Value>& host_results;
};

// Runs one prototype; the arguments are moved from.
[[nodiscard]] std::expected<std::vector<Lua4Value>, Lua4VMError>
run_lua4_function(Lua4CallContext& context, const Lua4Function& function, std::span<Lua4Value> arguments);

// Calls a host closure, logging the call and its results at debug level.
[[nodiscard]] std::expected<void, Lua4VMError> call_lua4_host(Lua4VMHostClosures& host, spdlog::logger& log,
                                                              const Lua4Value::HostClosure& callee,
                                                              std::span<const Lua4Value> arguments,
                                                              std::vector<Lua4Value>& results);

} // namespace vosk_client::lua4
