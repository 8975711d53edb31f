#pragma once

// The instruction loops behind `Lua4VM`. A prototype loaded with `Lua4Function::from_bytes` runs
// in its verified register form (`Lua4Program`) on one value stack shared by its nested calls.
// A prototype built in code, or any call while trace logging is on, runs in the checked stack
// interpreter, where an operand that the verifier would have rejected ends the call with an error
// instead of reaching outside the stack, the constant tables or the code. Calls between the two
// kinds share one budget.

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

// As above with fresh storage, for a call made from the checked interpreter.
[[nodiscard]] std::expected<std::vector<Lua4Value>, Lua4VMError>
run_lua4_nested_function(Lua4Globals& globals, Lua4VMHostClosures& host, Lua4CallBudget& budget, spdlog::logger& log,
                         const Lua4Function& function, std::span<Lua4Value> arguments);

// The checked stack interpreter.
[[nodiscard]] std::expected<std::vector<Lua4Value>, Lua4VMError>
run_lua4_checked(Lua4Globals& globals, Lua4VMHostClosures& host, Lua4CallBudget& budget, spdlog::logger& log,
                 const Lua4Function& function, std::span<Lua4Value> arguments);

// Calls a host closure, logging the call and its results at debug level.
[[nodiscard]] std::expected<void, Lua4VMError> call_lua4_host(Lua4VMHostClosures& host, spdlog::logger& log,
                                                              const Lua4Value::HostClosure& callee,
                                                              std::span<const Lua4Value> arguments,
                                                              std::vector<Lua4Value>& results);

} // namespace vosk_client::lua4
