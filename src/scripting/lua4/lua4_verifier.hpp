#pragma once

// Load-time checks that make a hostile chunk an error instead of a fault: every index operand is
// inside its table, every jump lands inside the code, and the stack height is the same on every
// path into an instruction, never too low for the instruction and never above
// `lua4_max_stack_depth`. Opcodes the interpreter does not run end a path (they fail when reached).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>

#include "src/scripting/lua4/lua4_function.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client::lua4 {

// The compiler never needs more than a few hundred slots, even when a call's literal result count
// is added; this bounds the memory of one call frame.
inline constexpr std::size_t lua4_max_stack_depth = 1024;

// Verifies `main` and every nested prototype. `main` has no upvalues; a nested prototype has as
// many as the fewest that a closure instruction of its parent gives it.
[[nodiscard]] vosk_core::Result<void> verify_lua_function(const Lua4Function& main);

// The stack height of an instruction that no path reaches.
inline constexpr std::uint32_t lua4_unreached = std::numeric_limits<std::uint32_t>::max();

// Called with each prototype that passed, and the stack height before each of its instructions.
using Lua4VerifiedPrototype = std::function<void(const Lua4Function&, std::span<const std::uint32_t> heights)>;

// As above, handing every verified prototype to `verified`, each before its nested ones. On failure some
// prototypes may already have been handed over.
[[nodiscard]] vosk_core::Result<void> verify_lua_function(const Lua4Function& main,
                                                          const Lua4VerifiedPrototype& verified);

} // namespace vosk_client::lua4
