/*
 * Looks up and sets globals, and runs script functions for the host. `call_global_closure`
 * resolves a name to a closure and passes its prototype to `call_lua_function`, which prepares the
 * budget and buffers for `run_lua4_function`. The two buffers are members moved out for the length
 * of a call and put back afterwards, so their storage carries over to the next one.
 */
#include "src/scripting/lua4/lua4_vm.hpp"

#include "src/scripting/lua4/lua4_interpreter.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client::lua4 {

namespace {

// Loggers live as long as the process; looked up once.
spdlog::logger& lua_log() {
    static spdlog::logger& log = vosk_core::logger("lua");
    return log;
}

} // namespace

std::expected<void, Lua4VMError> Lua4VMHostClosures::call_host_closure_into(const std::string& name,
                                                                            std::span<const Lua4Value> arguments,
                                                                            std::vector<Lua4Value>& results) {
    auto returned = call_host_closure(name, std::vector<Lua4Value>(arguments.begin(), arguments.end()));
    if (!returned) {
        // `results` is left as it was on this path.
        return std::unexpected(std::move(returned).error());
    }
    results = std::move(*returned);
    return {};
}

// The pointer leads into `globals_`, not to a copy, which is why `call_global_closure` takes its
// own copy of the closure before running it.
const Lua4Value* Lua4VM::get_global(std::string_view name) const {
    return globals_.find(Lua4String::find(name));
}

void Lua4VM::set_global(std::string name, Lua4Value value) {
    globals_.at(Lua4String(name)) = std::move(value);
}

vosk_core::Result<std::vector<Lua4Value>> Lua4VM::call_lua_function(Lua4VMHostClosures& host,
                                                                    const Lua4Function& function,
                                                                    std::span<const Lua4Value> arguments) {
    // Only the arguments that become parameters are copied.
    std::vector<Lua4Value> copies(
        arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min<std::size_t>(arguments.size(), function.num_parameters)));
    // Made afresh here, so what one call spends is not charged to the next.
    Lua4CallBudget budget{limits_.instructions_per_call, limits_.call_depth};
    // Taken out for the call, so that a call made from a host function meanwhile gets its own.
    std::vector<Lua4Value> stack = std::exchange(stack_, {});
    std::vector<Lua4Value> host_results = std::exchange(host_results_, {});
    Lua4CallContext context{globals_, host, budget, lua_log(), stack, host_results};
    auto results = run_lua4_function(context, function, copies);
    // Put back before the result is examined, so a failed call keeps the storage too. Buffers left
    // here by a call made meanwhile are replaced.
    stack_ = std::move(stack);
    host_results_ = std::move(host_results);
    if (!results) {
        return std::unexpected(vosk_core::Error(std::move(results).error()));
    }
    return std::move(*results);
}

vosk_core::Result<std::vector<Lua4Value>> Lua4VM::call_global_closure(Lua4VMHostClosures& host, std::string_view name,
                                                                      std::span<const Lua4Value> arguments) {
    const Lua4Value* global = get_global(name);
    if (global == nullptr) {
        return std::unexpected(vosk_core::Error(Lua4VMError::global_not_found(std::string(name))));
    }
    const auto* closure = std::get_if<Lua4Value::Closure>(&global->value);
    // A `HostClosure` global ends here as well, since only the `Closure` alternative matches; so
    // does an empty closure, which has no prototype to run.
    if (closure == nullptr || closure->function() == nullptr) {
        return std::unexpected(vosk_core::Error(Lua4VMError::not_closure()));
    }
    // Held here so that the script may replace its own global while it runs.
    const Lua4Value::Closure held = *closure;
    return call_lua_function(host, *held.function(), arguments);
}

} // namespace vosk_client::lua4
