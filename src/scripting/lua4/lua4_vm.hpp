#pragma once

// The script VM: global variables and calls into script functions. Every call from the host gets
// an empty value stack (reusing the last call's storage) and runs to completion within an
// instruction budget and a call-depth limit, so no script can hang or overflow the client.
// Single-threaded: a VM, its host context and the values passed in are used by one thread for the
// whole call.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua4/lua4_globals.hpp"
#include "src/scripting/lua4/lua4_value.hpp"
#include "src/scripting/lua4/lua4_vm_error.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/limits.hpp"

namespace vosk_client::lua4 {

// What the VM calls when a script calls a `HostClosure`. An unknown name is reported as
// `Lua4VMError::global_not_found`; host functions report their own failures in their results.
class Lua4VMHostClosures {
public:
    virtual ~Lua4VMHostClosures() = default;
    [[nodiscard]] virtual std::expected<std::vector<Lua4Value>, Lua4VMError>
    call_host_closure(const std::string& name, std::vector<Lua4Value> arguments) = 0;

    // What the interpreter calls: `arguments` are the script's stack slots themselves and the
    // results go into `results`, a buffer that the VM empties before each call and keeps, so a host
    // that overrides this makes no allocation per call. By default the arguments are copied into
    // `call_host_closure`.
    [[nodiscard]] virtual std::expected<void, Lua4VMError> call_host_closure_into(const std::string& name,
                                                                                  std::span<const Lua4Value> arguments,
                                                                                  std::vector<Lua4Value>& results);
};

struct Lua4VMLimits {
    // Shared by every nested script call made for one call from the host. Each upvalue a closure
    // keeps counts as an extra instruction, so the budget also bounds memory (strings are shared,
    // so copying one costs nothing more).
    std::uint64_t instructions_per_call = vosk_core::limits::lua_instructions_per_call;
    std::size_t call_depth = vosk_core::limits::lua_call_depth;
};

struct Lua4TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

class Lua4VM {
public:
    Lua4VM() = default;
    explicit Lua4VM(Lua4VMLimits limits) : limits_(limits) {}

    // Null when the global is not set. Valid until the global is next set or a call runs.
    [[nodiscard]] const Lua4Value* get_global(std::string_view name) const;
    void set_global(std::string name, Lua4Value value);

    // Runs `function` with copies of `arguments`. Effects on the globals and the host before an
    // error stay; the error (a `Lua4VMError` inside) discards only the stack.
    [[nodiscard]] vosk_core::Result<std::vector<Lua4Value>>
    call_lua_function(Lua4VMHostClosures& host, const Lua4Function& function, std::span<const Lua4Value> arguments);

    // Calls the `Closure` stored in the global `name`.
    [[nodiscard]] vosk_core::Result<std::vector<Lua4Value>>
    call_global_closure(Lua4VMHostClosures& host, std::string_view name, std::span<const Lua4Value> arguments);

    [[nodiscard]] Lua4Globals& globals() noexcept { return globals_; }
    [[nodiscard]] const Lua4VMLimits& limits() const noexcept { return limits_; }

private:
    Lua4Globals globals_;
    Lua4VMLimits limits_;
    // The value stack and host results buffer, kept between calls from the host; a call made while
    // another runs (from a host function) uses its own.
    std::vector<Lua4Value> stack_;
    std::vector<Lua4Value> host_results_;
};

} // namespace vosk_client::lua4
