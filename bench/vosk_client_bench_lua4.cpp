// Script interpreter: a loop driven by a host function, calls of a script function and global
// reads and writes. Each benchmark iteration is one call from the host.

#include <benchmark/benchmark.h>

#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"
#include "testing/files/lua4_chunk_writer.hpp"

namespace {

using namespace vosk_client::lua4;
using namespace vosk_testing_files;
using namespace vosk_testing_files::lua4_op;

struct IncrementHost : Lua4VMHostClosures {
    std::expected<std::vector<Lua4Value>, Lua4VMError> call_host_closure(const std::string&,
                                                                         std::vector<Lua4Value> arguments) override {
        const double n = arguments.empty() ? 0 : arguments[0].to_f64().value_or(0);
        return std::vector<Lua4Value>{Lua4Value::number(n + 1)};
    }
};

std::shared_ptr<const Lua4Function> load(const Lua4ChunkFunction& f) {
    auto loaded = Lua4Function::from_bytes(write_lua4_chunk(f));
    if (!loaded) {
        std::abort();
    }
    return *loaded;
}

void run(benchmark::State& state, const Lua4ChunkFunction& program, std::int64_t instructions_per_call) {
    const auto function = load(program);
    Lua4VM vm;
    vm.set_global("Inc", Lua4Value::host_closure("Inc"));
    vm.set_global("a", Lua4Value::number(1));
    IncrementHost host;
    // Defines `id` (returns its argument) through a closure instruction, as a script would.
    Lua4ChunkFunction setup;
    setup.strings = {"id"};
    Lua4ChunkFunction id;
    id.num_parameters = 1;
    id.code = {lua4_op_none(END)};
    setup.functions = {id};
    setup.code = {lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(SETGLOBAL, 0), lua4_op_none(END)};
    if (!vm.call_lua_function(host, *load(setup), {})) {
        std::abort();
    }
    for (auto _ : state) {
        auto results = vm.call_lua_function(host, *function, {});
        benchmark::DoNotOptimize(results);
    }
    state.SetItemsProcessed(state.iterations() * instructions_per_call);
}

// local i = 0; while i < 10000 do i = Inc(i) end
void loop_with_host_calls(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"Inc"};
    f.code = {lua4_op_s(PUSHINT, 0),   lua4_op_u(GETLOCAL, 0), lua4_op_s(PUSHINT, 10000), lua4_op_s(JMPGE, 5),
              lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 1, 1),    lua4_op_u(SETLOCAL, 0),
              lua4_op_s(JMP, -8),      lua4_op_none(END)};
    run(state, f, 10000 * 8);
}
BENCHMARK(loop_with_host_calls);

// id(1) id(2) … id(100)
void script_calls(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"id"};
    for (std::int32_t i = 0; i < 100; ++i) {
        f.code.insert(f.code.end(), {lua4_op_u(GETGLOBAL, 0), lua4_op_s(PUSHINT, i), lua4_op_ab(CALL, 0, 0)});
    }
    f.code.push_back(lua4_op_none(END));
    run(state, f, 100 * 4);
}
BENCHMARK(script_calls);

// b = a, 100 times
void global_access(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"a", "b"};
    for (int i = 0; i < 100; ++i) {
        f.code.insert(f.code.end(), {lua4_op_u(GETGLOBAL, 0), lua4_op_u(SETGLOBAL, 1)});
    }
    f.code.push_back(lua4_op_none(END));
    run(state, f, 100 * 2);
}
BENCHMARK(global_access);

} // namespace
