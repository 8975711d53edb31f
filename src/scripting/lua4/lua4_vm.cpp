#include "src/scripting/lua4/lua4_vm.hpp"

#include "src/scripting/lua4/lua4_interpreter.hpp"

namespace vosk_client::lua4 {

const Lua4Value* Lua4VM::get_global(std::string_view name) const {
    const auto found = globals_.find(name);
    return found == globals_.end() ? nullptr : &found->second;
}

void Lua4VM::set_global(std::string name, Lua4Value value) {
    globals_.insert_or_assign(std::move(name), std::move(value));
}

vosk_core::Result<std::vector<Lua4Value>> Lua4VM::call_lua_function(Lua4VMHostClosures& host,
                                                                    const Lua4Function& function,
                                                                    std::span<const Lua4Value> arguments) {
    // Only the arguments that become parameters are copied.
    std::vector<Lua4Value> copies(
        arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min<std::size_t>(arguments.size(), function.num_parameters)));
    Lua4CallBudget budget{limits_.instructions_per_call, limits_.call_depth};
    auto results = run_lua4_function(globals_, host, budget, function, copies);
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
    if (closure == nullptr || closure->function == nullptr) {
        return std::unexpected(vosk_core::Error(Lua4VMError::not_closure()));
    }
    // Held here so that the script may replace its own global while it runs.
    const std::shared_ptr<const Lua4Function> function = closure->function;
    return call_lua_function(host, *function, arguments);
}

} // namespace vosk_client::lua4
