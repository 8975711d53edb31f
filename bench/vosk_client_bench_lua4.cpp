// Script interpreter against PUC Lua 5.1 on the same small programs: each benchmark runs its
// program as a Lua 4.0 chunk on our interpreter (the timed loop, one call from the host per
// iteration) and as Lua 5.1 source as many times, in alternating blocks. The counter `lua51_ns` is Lua 5.1's time for
// one call and `vs_lua51` our time over Lua 5.1's (the goal is at most 1.5), both in CPU time of
// the benchmark thread.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include <lua.hpp>

#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"
#include "testing/files/lua4_chunk_writer.hpp"

namespace {

using namespace vosk_client::lua4;
using namespace vosk_testing_files;
using namespace vosk_testing_files::lua4_op;

// Inc(n) returns n + 1, through the interpreter's in-place path like a Lua C function.
struct IncrementHost : Lua4VMHostClosures {
    std::expected<std::vector<Lua4Value>, Lua4VMError> call_host_closure(const std::string& name,
                                                                         std::vector<Lua4Value> arguments) override {
        std::vector<Lua4Value> results;
        VOSK_CHECK(call_host_closure_into(name, arguments, results));
        return results;
    }
    std::expected<void, Lua4VMError> call_host_closure_into(const std::string&, std::span<const Lua4Value> arguments,
                                                            std::vector<Lua4Value>& results) override {
        const double n = arguments.empty() ? 0 : arguments[0].to_f64().value_or(0);
        results.push_back(Lua4Value::number(n + 1));
        return {};
    }
};

// CPU time of this thread, so that other work on the machine does not tilt the ratio.
std::chrono::duration<double, std::nano> thread_time() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::shared_ptr<const Lua4Function> load(const Lua4ChunkFunction& f) {
    auto loaded = Lua4Function::from_bytes(write_lua4_chunk(f));
    if (!loaded) {
        std::abort();
    }
    return *loaded;
}

// The same globals as the Lua 4.0 side: Inc(n) returns n + 1, a = 1, id(x) returns x.
class Lua51Program {
public:
    explicit Lua51Program(const std::string& source) : state_(luaL_newstate()) {
        lua_pushcfunction(state_, [](lua_State* l) {
            lua_pushnumber(l, lua_tonumber(l, 1) + 1);
            return 1;
        });
        lua_setglobal(state_, "Inc");
        lua_pushnumber(state_, 1);
        lua_setglobal(state_, "a");
        if (luaL_dostring(state_, "function id(x) return x end") != 0 || luaL_loadstring(state_, source.c_str()) != 0) {
            std::abort();
        }
        program_ = luaL_ref(state_, LUA_REGISTRYINDEX);
    }
    Lua51Program(const Lua51Program&) = delete;
    Lua51Program& operator=(const Lua51Program&) = delete;
    ~Lua51Program() { lua_close(state_); }

    void call() {
        lua_rawgeti(state_, LUA_REGISTRYINDEX, program_);
        if (lua_pcall(state_, 0, 0, 0) != 0) {
            std::abort();
        }
    }

private:
    lua_State* state_;
    int program_ = LUA_NOREF;
};

void run(benchmark::State& state, const Lua4ChunkFunction& program, const std::string& lua51_source,
         std::int64_t instructions_per_call) {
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
    Lua51Program lua51(lua51_source);

    // Blocks of calls alternate between the two interpreters, so that a change in the machine's
    // load during the run weighs on both alike.
    constexpr int block = 256;
    std::chrono::duration<double, std::nano> lua4_time{};
    std::chrono::duration<double, std::nano> lua51_time{};
    int in_block = 0;
    const auto run_lua51_block = [&] {
        const auto start = thread_time();
        for (int i = 0; i < in_block; ++i) {
            lua51.call();
        }
        lua51_time += thread_time() - start;
        in_block = 0;
    };
    auto block_start = thread_time();
    for (auto _ : state) {
        auto results = vm.call_lua_function(host, *function, {});
        benchmark::DoNotOptimize(results);
        if (++in_block == block) {
            lua4_time += thread_time() - block_start;
            state.PauseTiming();
            run_lua51_block();
            state.ResumeTiming();
            block_start = thread_time();
        }
    }
    if (in_block > 0) {
        lua4_time += thread_time() - block_start;
        run_lua51_block();
    }
    state.counters["lua51_ns"] = lua51_time.count() / static_cast<double>(state.iterations());
    state.counters["vs_lua51"] = lua4_time.count() / lua51_time.count();
    state.SetItemsProcessed(state.iterations() * instructions_per_call);
}

std::string repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += line;
    }
    return out;
}

// local i = 0; while i < 10000 do i = Inc(i) end
void loop_with_host_calls(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"Inc"};
    f.code = {lua4_op_s(PUSHINT, 0),   lua4_op_u(GETLOCAL, 0), lua4_op_s(PUSHINT, 10000), lua4_op_s(JMPGE, 5),
              lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 1, 1),    lua4_op_u(SETLOCAL, 0),
              lua4_op_s(JMP, -8),      lua4_op_none(END)};
    run(state, f, "local i = 0 while i < 10000 do i = Inc(i) end return i", 10000 * 8);
}
BENCHMARK(loop_with_host_calls);

// id(0) id(1) … id(99)
void script_calls(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"id"};
    std::string source;
    for (std::int32_t i = 0; i < 100; ++i) {
        f.code.insert(f.code.end(), {lua4_op_u(GETGLOBAL, 0), lua4_op_s(PUSHINT, i), lua4_op_ab(CALL, 0, 0)});
        source += fmt::format("id({})\n", i);
    }
    f.code.push_back(lua4_op_none(END));
    run(state, f, source, 100 * 4);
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
    run(state, f, repeat("b = a\n", 100), 100 * 2);
}
BENCHMARK(global_access);

// local a, b = <number or 20-character string>; b = a, 100 times
void local_copy(benchmark::State& state) {
    const bool text = state.range(0) != 0;
    const std::string value = text ? "\"abcdefghijklmnopqrst\"" : "1";
    Lua4ChunkFunction f;
    f.strings = {"abcdefghijklmnopqrst"};
    f.code = {text ? lua4_op_u(PUSHSTRING, 0) : lua4_op_s(PUSHINT, 1), lua4_op_u(PUSHNIL, 1)};
    for (int i = 0; i < 100; ++i) {
        f.code.insert(f.code.end(), {lua4_op_u(GETLOCAL, 0), lua4_op_u(SETLOCAL, 1)});
    }
    f.code.push_back(lua4_op_none(END));
    run(state, f, "local a, b = " + value + "\n" + repeat("b = a\n", 100) + "return a, b", 2 + 100 * 2 + 1);
}
BENCHMARK(local_copy)->ArgName("string")->Arg(0)->Arg(1);

// local s = <text>; if s == <the same text> then end, 100 times (texts of 7 and 20 characters)
void string_compare(benchmark::State& state) {
    const std::string text = std::string("abcdefghijklmnopqrst").substr(0, static_cast<std::size_t>(state.range(0)));
    Lua4ChunkFunction f;
    f.strings = {text};
    f.code = {lua4_op_u(PUSHSTRING, 0)};
    for (int i = 0; i < 100; ++i) {
        f.code.insert(f.code.end(), {lua4_op_u(GETLOCAL, 0), lua4_op_u(PUSHSTRING, 0), lua4_op_s(JMPNE, 0)});
    }
    f.code.push_back(lua4_op_none(END));
    const std::string quoted = "\"" + text + "\"";
    run(state, f, "local s = " + quoted + "\n" + repeat("if s == " + quoted + " then end\n", 100) + "return s",
        1 + 100 * 3 + 1);
}
BENCHMARK(string_compare)->ArgName("length")->Arg(7)->Arg(20);

} // namespace
