// Loads arbitrary bytes as a script chunk and, when they load, runs the main function and every
// function it defines with a small instruction budget: in the interpreter, in the interpreter with
// trace logging on, and in the reference interpreter. All three must leave the same results, errors
// and globals.

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.hpp"
#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua4/lua4_reference_interpreter.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"
#include "testing/files/lua4_chunk_writer.hpp"
#include "vosk-core/src/log.hpp"

#include <spdlog/sinks/null_sink.h>

namespace {

using namespace vosk_client::lua4;

// Returns its arguments, so results of any count reach the scripts.
struct EchoHost : Lua4VMHostClosures {
    std::expected<std::vector<Lua4Value>, Lua4VMError> call_host_closure(const std::string& name,
                                                                         std::vector<Lua4Value> arguments) override {
        if (name == "Missing") {
            return std::unexpected(Lua4VMError::global_not_found(name));
        }
        return arguments;
    }
};

template <class Results>
void describe(std::string& out, const Results& results) {
    out += results ? fmt::format("[{}]\n", fmt::join(*results, ", ")) : results.error().message() + "\n";
}

enum class Run { Interpreter, Traced, Reference };

// Runs the chunk's main function and every global function it defines; returns all they left.
std::string run_all(const Lua4Function& main, Run run) {
    // The traced run's lines go nowhere: only its outcome is compared.
    spdlog::logger& log = vosk_core::logger("lua");
    const std::vector<spdlog::sink_ptr> sinks = log.sinks();
    if (run == Run::Traced) {
        log.sinks() = {std::make_shared<spdlog::sinks::null_sink_mt>()};
        log.set_level(spdlog::level::trace);
    }
    Lua4VM vm(Lua4VMLimits{.instructions_per_call = 20'000, .call_depth = 200});
    for (const char* name : {"Echo", "Missing"}) {
        vm.set_global(name, Lua4Value::host_closure(name));
    }
    vm.set_global("n", Lua4Value::number(1));
    EchoHost host;
    const auto call = [&](const Lua4Function& function, std::span<const Lua4Value> arguments) {
        return run == Run::Reference ? run_lua4_reference(vm, host, function, arguments)
                                     : vm.call_lua_function(host, function, arguments);
    };
    std::string out;
    describe(out, call(main, {}));
    const std::vector<Lua4Value> arguments = {Lua4Value::number(2), Lua4Value::string("x"), Lua4Value()};
    for (const std::string& name : main.constant_strings) {
        const Lua4Value* global = vm.get_global(name);
        const auto* closure = global != nullptr ? std::get_if<Lua4Value::Closure>(&global->value) : nullptr;
        if (closure == nullptr || closure->function() == nullptr) {
            out += "not a function\n";
            continue;
        }
        // Held, so that the function may replace its own global.
        const Lua4Value::Closure held = *closure;
        describe(out, call(*held.function(), arguments));
    }
    for (const std::string& name : main.constant_strings) {
        const Lua4Value* value = vm.get_global(name);
        out += value == nullptr ? std::string("unset\n") : fmt::format("{}\n", *value);
    }
    if (run == Run::Traced) {
        log.set_level(spdlog::level::info);
        log.sinks() = sinks;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto loaded = Lua4Function::from_bytes(vosk_file_readers::ByteView(data, size));
    if (!loaded) {
        return 0;
    }
    const std::string fast = run_all(**loaded, Run::Interpreter);
    const std::string traced = run_all(**loaded, Run::Traced);
    const std::string reference = run_all(**loaded, Run::Reference);
    if (fast != reference || fast != traced) {
        fmt::print(stderr, "Interpreter:\n{}Traced:\n{}Reference interpreter:\n{}", fast, traced, reference);
        std::abort();
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> vosk_fuzz_seeds() {
    using namespace vosk_testing_files;
    using namespace vosk_testing_files::lua4_op;
    // function f(a, b) if a < b then return Echo(b) end return n end
    Lua4ChunkFunction f;
    f.num_parameters = 2;
    f.max_stack_size = 4;
    f.strings = {"Echo", "n"};
    f.code = {lua4_op_u(GETLOCAL, 0), lua4_op_u(GETLOCAL, 1), lua4_op_s(JMPGE, 4),  lua4_op_u(GETGLOBAL, 0),
              lua4_op_u(GETLOCAL, 1), lua4_op_ab(CALL, 2, 1), lua4_op_u(RETURN, 2), lua4_op_u(GETGLOBAL, 1),
              lua4_op_u(RETURN, 2),   lua4_op_none(END)};
    Lua4ChunkFunction main;
    main.max_stack_size = 4;
    main.strings = {"f", "Echo", "Missing", "text"};
    main.numbers = {2.5};
    main.functions = {f};
    main.code = {lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(SETGLOBAL, 0), lua4_op_u(GETGLOBAL, 1),
                 lua4_op_u(PUSHSTRING, 3),  lua4_op_u(PUSHNUM, 0),   lua4_op_ab(CALL, 0, 255),
                 lua4_op_u(POP, 255),       lua4_op_s(JMP, -1),      lua4_op_none(END)};
    Lua4ChunkFunction loop = main;
    loop.code = {lua4_op_u(PUSHNIL, 1),  lua4_op_u(GETLOCAL, 0), lua4_op_ab(CLOSURE, 0, 1),
                 lua4_op_u(SETLOCAL, 0), lua4_op_s(JMP, -4),     lua4_op_none(END)};
    // local i = 0; while i < 3 do i = Echo(i) end; if "text" == text then n = f end
    Lua4ChunkFunction fused = main;
    fused.code = {lua4_op_s(PUSHINT, 0),   lua4_op_u(GETLOCAL, 0),   lua4_op_s(PUSHINT, 3),   lua4_op_s(JMPGE, 5),
                  lua4_op_u(GETGLOBAL, 1), lua4_op_u(GETLOCAL, 0),   lua4_op_ab(CALL, 1, 1),  lua4_op_u(SETLOCAL, 0),
                  lua4_op_s(JMP, -8),      lua4_op_u(PUSHSTRING, 3), lua4_op_u(GETGLOBAL, 3), lua4_op_s(JMPNE, 2),
                  lua4_op_u(GETGLOBAL, 0), lua4_op_u(SETGLOBAL, 1),  lua4_op_none(END)};
    // function g(x) return g(Echo(x)) end; g(1): script calls nested until the depth limit
    Lua4ChunkFunction g;
    g.num_parameters = 1;
    g.max_stack_size = 4;
    g.strings = {"g", "Echo"};
    g.code = {lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETGLOBAL, 1), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 1, 1),
              lua4_op_ab(CALL, 0, 1),  lua4_op_u(RETURN, 1),    lua4_op_none(END)};
    Lua4ChunkFunction recursion = main;
    recursion.strings = {"g"};
    recursion.functions = {g};
    recursion.code = {lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(SETGLOBAL, 0), lua4_op_u(GETGLOBAL, 0),
                      lua4_op_s(PUSHINT, 1),     lua4_op_ab(CALL, 0, 1),  lua4_op_none(END)};
    return {write_lua4_chunk(main), write_lua4_chunk(main, {.big_endian = true}), write_lua4_chunk(loop),
            write_lua4_chunk(fused), write_lua4_chunk(recursion)};
}
