#pragma once

// The reference interpreter, for tests and the fuzz target only: it runs the original stack
// instructions of any prototype one by one, ignoring the register form, with the limits and globals
// of `vm`, and must agree with `Lua4VM::call_lua_function` on results, errors, globals and host calls
// at every instruction budget. Operands the verifier would reject end the call with an error.

#include <span>
#include <vector>

#include "src/scripting/lua4/lua4_vm.hpp"

namespace vosk_client::lua4 {

[[nodiscard]] vosk_core::Result<std::vector<Lua4Value>> run_lua4_reference(Lua4VM& vm, Lua4VMHostClosures& host,
                                                                           const Lua4Function& function,
                                                                           std::span<const Lua4Value> arguments);

} // namespace vosk_client::lua4
