#pragma once

// The instruction loop behind `Lua4VM`. Runs verified and unverified prototypes alike: an operand
// that the verifier would have rejected ends the call with an error instead of reaching outside
// the stack, the constant tables or the code.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "src/scripting/lua4/lua4_vm.hpp"

namespace vosk_client::lua4 {

struct Lua4CallBudget {
    std::uint64_t instructions_left = 0;
    std::size_t depth_left = 0;
};

// Runs one prototype; the arguments are moved from.
[[nodiscard]] std::expected<std::vector<Lua4Value>, Lua4VMError>
run_lua4_function(Lua4Globals& globals, Lua4VMHostClosures& host, Lua4CallBudget& budget, const Lua4Function& function,
                  std::span<Lua4Value> arguments);

} // namespace vosk_client::lua4
