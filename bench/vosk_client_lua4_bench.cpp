// Script interpreter against PUC Lua 5.1 on the same small programs; every name starts with
// `lua_`, so `--benchmark_filter=lua` runs them all. Each benchmark runs its program as a Lua 4.0
// chunk on our interpreter (the timed loop, one call from the host per iteration) and as Lua 5.1
// source as many times, in alternating blocks. The counter `lua51_ns` is Lua 5.1's time for one
// call and `vs_lua51` our time over Lua 5.1's (the goal is at most 0.9), both in CPU time of the
// benchmark thread.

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

// The host functions both interpreters call, doing the same work on each side: Inc(n) = n + 1,
// Add(a, b), Sub(a, b), Mul(a, b), Concat(a, b) of two strings, and a host table of 100 numbers
// written by Put(i, v) and read by Get(i) (0 outside it).
std::vector<double>& host_table() {
    static std::vector<double> table(100);
    return table;
}

double* host_table_at(double i) {
    return i >= 0 && i < static_cast<double>(host_table().size()) ? &host_table()[static_cast<std::size_t>(i)]
                                                                  : nullptr;
}

// Through the interpreter's in-place path like a Lua C function; the function is picked by the
// first letter of its name, as cheap as Lua's direct C pointer.
struct BenchHost : Lua4VMHostClosures {
    std::expected<std::vector<Lua4Value>, Lua4VMError> call_host_closure(const std::string& name,
                                                                         std::vector<Lua4Value> arguments) override {
        std::vector<Lua4Value> results;
        VOSK_CHECK(call_host_closure_into(name, arguments, results));
        return results;
    }
    std::expected<void, Lua4VMError> call_host_closure_into(const std::string& name,
                                                            std::span<const Lua4Value> arguments,
                                                            std::vector<Lua4Value>& results) override {
        const auto number = [&](std::size_t i) {
            return i < arguments.size() ? arguments[i].to_f64().value_or(0) : 0.0;
        };
        const auto text = [&](std::size_t i) -> std::string_view {
            const auto* s = i < arguments.size() ? std::get_if<Lua4Value::String>(&arguments[i].value) : nullptr;
            return s != nullptr ? s->value.view() : std::string_view{};
        };
        switch (name[0]) {
        case 'I':
            results.push_back(Lua4Value::number(number(0) + 1));
            break;
        case 'A':
            results.push_back(Lua4Value::number(number(0) + number(1)));
            break;
        case 'S':
            results.push_back(Lua4Value::number(number(0) - number(1)));
            break;
        case 'M':
            results.push_back(Lua4Value::number(number(0) * number(1)));
            break;
        case 'C': {
            std::string joined;
            joined.reserve(text(0).size() + text(1).size());
            joined.append(text(0)).append(text(1));
            results.push_back(Lua4Value::string(joined));
            break;
        }
        case 'P':
            if (double* at = host_table_at(number(0))) {
                *at = number(1);
            }
            break;
        case 'G': {
            const double* at = host_table_at(number(0));
            results.push_back(Lua4Value::number(at != nullptr ? *at : 0));
            break;
        }
        default:
            return std::unexpected(Lua4VMError::global_not_found(name));
        }
        return {};
    }
};

constexpr const char* host_names[] = {"Inc", "Add", "Sub", "Mul", "Concat", "Put", "Get"};

void register_lua51_hosts(lua_State* l) {
    const auto def = [&](const char* name, lua_CFunction f) {
        lua_pushcfunction(l, f);
        lua_setglobal(l, name);
    };
    def("Inc", [](lua_State* s) {
        lua_pushnumber(s, lua_tonumber(s, 1) + 1);
        return 1;
    });
    def("Add", [](lua_State* s) {
        lua_pushnumber(s, lua_tonumber(s, 1) + lua_tonumber(s, 2));
        return 1;
    });
    def("Sub", [](lua_State* s) {
        lua_pushnumber(s, lua_tonumber(s, 1) - lua_tonumber(s, 2));
        return 1;
    });
    def("Mul", [](lua_State* s) {
        lua_pushnumber(s, lua_tonumber(s, 1) * lua_tonumber(s, 2));
        return 1;
    });
    def("Concat", [](lua_State* s) {
        lua_settop(s, 2);
        lua_concat(s, 2);
        return 1;
    });
    def("Put", [](lua_State* s) {
        if (double* at = host_table_at(lua_tonumber(s, 1))) {
            *at = lua_tonumber(s, 2);
        }
        return 0;
    });
    def("Get", [](lua_State* s) {
        const double* at = host_table_at(lua_tonumber(s, 1));
        lua_pushnumber(s, at != nullptr ? *at : 0);
        return 1;
    });
}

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

// The same script functions in Lua 5.1.
constexpr const char* lua51_script_functions = "function id(x) return x end\n"
                                               "function fib(n) if n < 2 then return n end "
                                               "return Add(fib(Sub(n, 1)), fib(Sub(n, 2))) end";

// The same globals as the Lua 4.0 side: the host functions, a = 1, id and fib.
class Lua51Program {
public:
    explicit Lua51Program(const std::string& source) : state_(luaL_newstate()) {
        register_lua51_hosts(state_);
        lua_pushnumber(state_, 1);
        lua_setglobal(state_, "a");
        if (luaL_dostring(state_, lua51_script_functions) != 0 || luaL_loadstring(state_, source.c_str()) != 0) {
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

// function id(x) return x end
Lua4ChunkFunction id_function() {
    Lua4ChunkFunction id;
    id.num_parameters = 1;
    id.code = {lua4_op_none(END)};
    return id;
}

// function fib(n) if n < 2 then return n end return Add(fib(Sub(n, 1)), fib(Sub(n, 2))) end
Lua4ChunkFunction fib_function() {
    Lua4ChunkFunction fib;
    fib.num_parameters = 1;
    fib.strings = {"Add", "fib", "Sub"};
    fib.code = {lua4_op_u(GETLOCAL, 0),  lua4_op_s(PUSHINT, 2),   lua4_op_s(JMPGE, 2),     lua4_op_u(GETLOCAL, 0),
                lua4_op_u(RETURN, 1),    lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETGLOBAL, 1), lua4_op_u(GETGLOBAL, 2),
                lua4_op_u(GETLOCAL, 0),  lua4_op_s(PUSHINT, 1),   lua4_op_ab(CALL, 3, 1),  lua4_op_ab(CALL, 2, 1),
                lua4_op_u(GETGLOBAL, 1), lua4_op_u(GETGLOBAL, 2), lua4_op_u(GETLOCAL, 0),  lua4_op_s(PUSHINT, 2),
                lua4_op_ab(CALL, 4, 1),  lua4_op_ab(CALL, 3, 1),  lua4_op_ab(CALL, 1, 1),  lua4_op_u(RETURN, 1),
                lua4_op_none(END)};
    return fib;
}

void run(benchmark::State& state, const Lua4ChunkFunction& program, const std::string& lua51_source,
         std::int64_t instructions_per_call) {
    const auto function = load(program);
    Lua4VM vm;
    for (const char* name : host_names) {
        vm.set_global(name, Lua4Value::host_closure(name));
    }
    vm.set_global("a", Lua4Value::number(1));
    BenchHost host;
    // Defines the script functions through closure instructions, as a script would.
    Lua4ChunkFunction setup;
    setup.strings = {"id", "fib"};
    setup.functions = {id_function(), fib_function()};
    setup.code = {lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(SETGLOBAL, 0), lua4_op_ab(CLOSURE, 1, 0),
                  lua4_op_u(SETGLOBAL, 1), lua4_op_none(END)};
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
void lua_loop_with_host_calls(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"Inc"};
    f.code = {lua4_op_s(PUSHINT, 0),   lua4_op_u(GETLOCAL, 0), lua4_op_s(PUSHINT, 10000), lua4_op_s(JMPGE, 5),
              lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 1, 1),    lua4_op_u(SETLOCAL, 0),
              lua4_op_s(JMP, -8),      lua4_op_none(END)};
    run(state, f, "local i = 0 while i < 10000 do i = Inc(i) end return i", 10000 * 8);
}
BENCHMARK(lua_loop_with_host_calls);

// id(0) id(1) … id(99)
void lua_script_calls(benchmark::State& state) {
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
BENCHMARK(lua_script_calls);

// b = a, 100 times
void lua_global_access(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"a", "b"};
    for (int i = 0; i < 100; ++i) {
        f.code.insert(f.code.end(), {lua4_op_u(GETGLOBAL, 0), lua4_op_u(SETGLOBAL, 1)});
    }
    f.code.push_back(lua4_op_none(END));
    run(state, f, repeat("b = a\n", 100), 100 * 2);
}
BENCHMARK(lua_global_access);

// local a, b = <number or 20-character string>; b = a, 100 times
void lua_local_copy(benchmark::State& state) {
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
BENCHMARK(lua_local_copy)->ArgName("string")->Arg(0)->Arg(1);

// local s = <text>; if s == <the same text> then end, 100 times (texts of 7 and 20 characters)
void lua_string_compare(benchmark::State& state) {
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
BENCHMARK(lua_string_compare)->ArgName("length")->Arg(7)->Arg(20);

// return fib(15)
void lua_recursive_fib(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"fib"};
    f.code = {lua4_op_u(GETGLOBAL, 0), lua4_op_s(PUSHINT, 15), lua4_op_ab(CALL, 0, 1), lua4_op_u(RETURN, 0),
              lua4_op_none(END)};
    // 1,973 calls of fib, 15 or 21 instructions each.
    run(state, f, "return fib(15)", 1973 * 18);
}
BENCHMARK(lua_recursive_fib);

// local s, i = "", 0; while i < 100 do s = Concat(s, "ab"); i = Inc(i) end; return s
void lua_string_concatenation(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"", "ab", "Concat", "Inc"};
    f.code = {lua4_op_u(PUSHSTRING, 0), lua4_op_s(PUSHINT, 0),   lua4_op_u(GETLOCAL, 1),  lua4_op_s(PUSHINT, 100),
              lua4_op_s(JMPGE, 10),     lua4_op_u(GETGLOBAL, 2), lua4_op_u(GETLOCAL, 0),  lua4_op_u(PUSHSTRING, 1),
              lua4_op_ab(CALL, 2, 1),   lua4_op_u(SETLOCAL, 0),  lua4_op_u(GETGLOBAL, 3), lua4_op_u(GETLOCAL, 1),
              lua4_op_ab(CALL, 2, 1),   lua4_op_u(SETLOCAL, 1),  lua4_op_s(JMP, -13),     lua4_op_u(GETLOCAL, 0),
              lua4_op_u(RETURN, 2),     lua4_op_none(END)};
    run(state, f, "local s, i = '', 0 while i < 100 do s = Concat(s, 'ab') i = Inc(i) end return s", 100 * 13);
}
BENCHMARK(lua_string_concatenation);

// local s, i = 0, 0; while i < 1000 do s = Add(s, Mul(i, 3)); i = Inc(i) end; return s
void lua_arithmetic_with_host_calls(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"Add", "Mul", "Inc"};
    f.code = {lua4_op_s(PUSHINT, 0),  lua4_op_s(PUSHINT, 0),   lua4_op_u(GETLOCAL, 1), lua4_op_s(PUSHINT, 1000),
              lua4_op_s(JMPGE, 13),   lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_u(GETGLOBAL, 1),
              lua4_op_u(GETLOCAL, 1), lua4_op_s(PUSHINT, 3),   lua4_op_ab(CALL, 4, 1), lua4_op_ab(CALL, 2, 1),
              lua4_op_u(SETLOCAL, 0), lua4_op_u(GETGLOBAL, 2), lua4_op_u(GETLOCAL, 1), lua4_op_ab(CALL, 2, 1),
              lua4_op_u(SETLOCAL, 1), lua4_op_s(JMP, -16),     lua4_op_u(GETLOCAL, 0), lua4_op_u(RETURN, 2),
              lua4_op_none(END)};
    run(state, f, "local s, i = 0, 0 while i < 1000 do s = Add(s, Mul(i, 3)) i = Inc(i) end return s", 1000 * 16);
}
BENCHMARK(lua_arithmetic_with_host_calls);

// local s, i = 0, 0; while i < 100 do Put(i, i); s = Add(s, Get(i)); i = Inc(i) end; return s
void lua_host_table(benchmark::State& state) {
    Lua4ChunkFunction f;
    f.strings = {"Put", "Add", "Get", "Inc"};
    f.code = {lua4_op_s(PUSHINT, 0),   lua4_op_s(PUSHINT, 0),   lua4_op_u(GETLOCAL, 1), lua4_op_s(PUSHINT, 100),
              lua4_op_s(JMPGE, 16),    lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETLOCAL, 1), lua4_op_u(GETLOCAL, 1),
              lua4_op_ab(CALL, 2, 0),  lua4_op_u(GETGLOBAL, 1), lua4_op_u(GETLOCAL, 0), lua4_op_u(GETGLOBAL, 2),
              lua4_op_u(GETLOCAL, 1),  lua4_op_ab(CALL, 4, 1),  lua4_op_ab(CALL, 2, 1), lua4_op_u(SETLOCAL, 0),
              lua4_op_u(GETGLOBAL, 3), lua4_op_u(GETLOCAL, 1),  lua4_op_ab(CALL, 2, 1), lua4_op_u(SETLOCAL, 1),
              lua4_op_s(JMP, -19),     lua4_op_u(GETLOCAL, 0),  lua4_op_u(RETURN, 2),   lua4_op_none(END)};
    run(state, f, "local s, i = 0, 0 while i < 100 do Put(i, i) s = Add(s, Get(i)) i = Inc(i) end return s", 100 * 19);
}
BENCHMARK(lua_host_table);

} // namespace
