// The interpreter against the reference interpreter: the same chunk runs on both, and on the
// interpreter with trace logging on, with every instruction budget up to what it needs; results,
// errors, globals and host calls must agree at each one, so fused instructions charge and fail
// exactly as the instructions they replace, and a traced run names the instructions the reference
// runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "src/scripting/lua4/lua4_program.hpp"
#include "src/scripting/lua4/lua4_reference_interpreter.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"
#include "testing/files/lua4_chunk_writer.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client::lua4 {
namespace {

using namespace vosk_testing_files;
using namespace vosk_testing_files::lua4_op;
using Words = std::vector<std::uint32_t>;

const std::uint32_t end_ = lua4_op_none(END);

// "Inc" returns its argument plus one, "Two" returns 1 and 2, "Fail" fails; calls are logged.
struct CountingHost : Lua4VMHostClosures {
    // The host calls in order, each followed by a space; outcome() includes it, so a call that is
    // missing, repeated or out of order makes two runs differ.
    std::string log;

    // Forwards to call_host_closure_into, so both entry points log and answer alike whichever one
    // an interpreter uses.
    std::expected<std::vector<Lua4Value>, Lua4VMError> call_host_closure(const std::string& name,
                                                                         std::vector<Lua4Value> arguments) override {
        std::vector<Lua4Value> results;
        if (auto called = call_host_closure_into(name, arguments, results); !called) {
            return std::unexpected(std::move(called).error());
        }
        return results;
    }

    std::expected<void, Lua4VMError> call_host_closure_into(const std::string& name,
                                                            std::span<const Lua4Value> arguments,
                                                            std::vector<Lua4Value>& results) override {
        // Logged before the name is looked at, so failing calls leave an entry too, as in "Fail()
        // ".
        log += fmt::format("{}({}) ", name, fmt::join(arguments, ", "));
        if (name == "Inc") {
            // An argument that is not a number counts as 0, so Inc("ab") gives 1.
            results.push_back(Lua4Value::number(arguments.empty() ? 0 : arguments[0].to_f64().value_or(0) + 1));
        } else if (name == "Two") {
            results = {Lua4Value::number(1), Lua4Value::number(2)};
        } else {
            return std::unexpected(Lua4VMError::global_not_found(name));
        }
        return {};
    }
};

// Strings: 0 "n" (7), 1 "s" ("ab"), 2 "Inc", 3 "x", 4 "y", 5 "ab", 6 "Two", 7 "f" (unset), 8 "Fail".
// Numbers: 0 2.5. Function 0 returns its second parameter; function 1 returns Inc(its first);
// function 2, called through the global "n", returns its parameter once it is 3 or more, else
// n(Inc(its parameter)).
Lua4ChunkFunction program(Words code) {
    // Builds the main function around the given code. The cases refer to strings, numbers and
    // nested functions by index, so entries can be appended here but not reordered.
    Lua4ChunkFunction main;
    main.max_stack_size = 8;
    main.strings = {"n", "s", "Inc", "x", "y", "ab", "Two", "f", "Fail"};
    main.numbers = {2.5};
    Lua4ChunkFunction second;
    second.num_parameters = 2;
    // The parameters sit in slots 0 and 1, and RETURN(1) hands back what lies from slot 1 up,
    // which is the second parameter.
    second.code = {lua4_op_u(RETURN, 1), end_};
    Lua4ChunkFunction inc;
    inc.num_parameters = 1;
    inc.strings = {"Inc"};
    // The parameter is in slot 0, so Inc goes to slot 1 and its argument to slot 2. CALL(1, 1)
    // calls the value in slot 1 and leaves one result there for RETURN(1).
    inc.code = {lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 1, 1), lua4_op_u(RETURN, 1), end_};
    Lua4ChunkFunction up_to_three;
    up_to_three.num_parameters = 1;
    up_to_three.strings = {"n", "Inc"};
    // JMPLT(2) skips the two instructions that return the parameter when it is below 3. The
    // recursive branch then puts n in slot 1, Inc in slot 2 and the parameter in slot 3; CALL(2,
    // 1) replaces Inc with its result, which becomes the argument of CALL(1, 1).
    up_to_three.code = {lua4_op_u(GETLOCAL, 0),  lua4_op_s(PUSHINT, 3),  lua4_op_s(JMPLT, 2),
                        lua4_op_u(GETLOCAL, 0),  lua4_op_u(RETURN, 1),   lua4_op_u(GETGLOBAL, 0),
                        lua4_op_u(GETGLOBAL, 1), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 2, 1),
                        lua4_op_ab(CALL, 1, 1),  lua4_op_u(RETURN, 1),   end_};
    main.functions = {second, inc, up_to_three};
    main.code = std::move(code);
    return main;
}

// The three ways outcome() can run a function: the interpreter without trace logging, the same
// interpreter with it, and the reference interpreter, which is traced as well.
enum class Run { Interpreter, Traced, Reference };

// The trace lines a run logged, one per line.
std::string trace_of(const vosk_core::LogCapture& capture) {
    std::string out;
    for (const vosk_core::CapturedLine& line : capture.lines()) {
        if (line.level == spdlog::level::trace) {
            out += line.text + "\n";
        }
    }
    return out;
}

// Everything a run leaves behind, as text; its trace lines into `trace` when given (the reference
// interpreter logs them too).
std::string outcome(const Lua4Function& function, std::uint64_t budget, Run run = Run::Interpreter,
                    std::string* trace = nullptr) {
    // Plain runs get no capture and leave the log level alone, so a caller can choose its own
    // level, as the debug logging test at the end does.
    std::optional<vosk_core::LogCapture> capture;
    if (run != Run::Interpreter) {
        capture.emplace();
        vosk_core::set_log_level("lua", spdlog::level::trace);
    }
    // Each run gets a new VM and host, so globals and log entries from one budget cannot leak into
    // the next. The call depth of 20 keeps endless recursion short enough to end on the depth
    // limit within the budgets tried.
    Lua4VM vm(Lua4VMLimits{.instructions_per_call = budget, .call_depth = 20});
    vm.set_global("n", Lua4Value::number(7));
    vm.set_global("s", Lua4Value::string("ab"));
    vm.set_global("Inc", Lua4Value::host_closure("Inc"));
    vm.set_global("Two", Lua4Value::host_closure("Two"));
    vm.set_global("Fail", Lua4Value::host_closure("Fail"));
    CountingHost host;
    auto results =
        run == Run::Reference ? run_lua4_reference(vm, host, function, {}) : vm.call_lua_function(host, function, {});
    if (capture) {
        // The level goes back to info before returning, since a trace level left on would make the
        // following plain run a traced one.
        vosk_core::set_log_level("lua", spdlog::level::info);
        if (trace != nullptr) {
            *trace = trace_of(*capture);
        }
    }
    // A missing global is reported as "unset", which keeps it distinct from one that holds Nil.
    const auto global = [&](const char* name) {
        const Lua4Value* value = vm.get_global(name);
        return value == nullptr ? std::string("unset") : fmt::format("{}", *value);
    };
    // The text has three parts: the results in brackets or the error message, the globals x, y and
    // f, and the host log. Globals are reported after a failure too, so stores made before the
    // error are compared as well.
    return fmt::format("{} | x={} y={} f={} | {}",
                       results ? fmt::format("[{}]", fmt::join(*results, ", ")) : results.error().message(),
                       global("x"), global("y"), global("f"), host.log);
}

// One piece of main code and the outcome() text it must give once the budget suffices. A main
// function that reaches OP_END returns everything on its stack, so the expected results also show
// the final values of its locals.
struct ProgramCase {
    const char* name;
    Words code;
    const char* expected;
};

// Raises the budget one instruction at a time from 0, comparing all three kinds of run at each
// step, until the run no longer ends on its budget. Every point where the budget can run out is
// thereby visited, including the middle of a fused pair, where a wrong charge or an early store
// would show.
void expect_same_outcomes(const std::vector<ProgramCase>& cases) {
    for (const ProgramCase& c : cases) {
        auto loaded = Lua4Function::from_bytes(write_lua4_chunk(program(c.code)));
        ASSERT_TRUE(loaded) << c.name << ": " << loaded.error().full_text();
        // Without a built program there would be no fused instructions to compare.
        ASSERT_NE((*loaded)->program, nullptr) << c.name;
        std::uint64_t budget = 0;
        // The cap of 500 only stops a case that never finishes; budget then still gives the budget
        // error, and the comparison with the expected text below fails.
        for (; budget < 500; ++budget) {
            const std::string fast = outcome(**loaded, budget);
            ASSERT_EQ(fast, outcome(**loaded, budget, Run::Reference)) << c.name << " with budget " << budget;
            ASSERT_EQ(fast, outcome(**loaded, budget, Run::Traced)) << c.name << " traced with budget " << budget;
            // Matches part of the InstructionLimit message, so rewording that message in the
            // formatter would end this loop at budget 0.
            if (fast.find("instruction budget") == std::string::npos) {
                break;
            }
        }
        EXPECT_EQ(outcome(**loaded, budget), c.expected) << c.name;
        // With the budget the run needs, the trace names every instruction the reference runs.
        std::string traced;
        std::string reference;
        (void)outcome(**loaded, budget, Run::Traced, &traced);
        (void)outcome(**loaded, budget, Run::Reference, &reference);
        // Two empty traces would be equal, so this makes sure that tracing was really on.
        EXPECT_FALSE(traced.empty()) << c.name;
        EXPECT_EQ(traced, reference) << c.name;
    }
}

// Covers a push followed by a store and one or two pushes followed by a conditional jump, over the
// different sources and kinds of value. Conditional jumps skip the body when the condition in the
// source fails: in "n < 2.5", JMPGE(2) is taken for n = 7, jumps over the two instructions that
// store y, and leaves y unset.
TEST(Lua4Program, fused_stores_and_comparisons_match_the_reference_interpreter) {
    const auto i = [](std::int32_t n) { return lua4_op_s(PUSHINT, n); };
    // Some cases are built so that a wrong shortcut shows. Where the second push copies slot 1,
    // the first has just put 2 there, so reading both operands before writing would compare 2 with
    // a stale slot. In the copies over values of the same kind, slot 5 must end up holding
    // function 0: calling it with 1 and 2 returns 2 and logs nothing, while function 1 would also
    // give 2 but log Inc. In the one-value tests, JMPONF keeps the nil and skips the 3, and
    // PUSHNILJMP skips the 4.
    expect_same_outcomes({
        {"local stores",
         {lua4_op_u(PUSHNIL, 2), i(3), lua4_op_u(SETLOCAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_u(SETLOCAL, 1),
          lua4_op_u(PUSHSTRING, 5), lua4_op_u(SETLOCAL, 0), lua4_op_u(PUSHNUM, 0), lua4_op_u(PUSHNEGNUM, 0), end_},
         R"([String("ab"), Number(3.0), Number(2.5), Number(-2.5)] | x=unset y=unset f=unset | )"},
        {"global copies and a global into a local",
         {lua4_op_u(GETGLOBAL, 1), lua4_op_u(SETGLOBAL, 3), lua4_op_u(PUSHNIL, 1), lua4_op_u(GETGLOBAL, 0),
          lua4_op_u(SETLOCAL, 0), lua4_op_u(GETGLOBAL, 3), lua4_op_u(SETGLOBAL, 4), end_},
         R"([Number(7.0)] | x=String("ab") y=String("ab") f=unset | )"},
        // x = n; y = s; x = y; y = x; y = n; x = Inc; y = x; x = f (unset)
        {"global copies over globals that exist, of every kind change",
         {lua4_op_u(GETGLOBAL, 0), lua4_op_u(SETGLOBAL, 3), lua4_op_u(GETGLOBAL, 1), lua4_op_u(SETGLOBAL, 4),
          lua4_op_u(GETGLOBAL, 4), lua4_op_u(SETGLOBAL, 3), lua4_op_u(GETGLOBAL, 3), lua4_op_u(SETGLOBAL, 4),
          lua4_op_u(GETGLOBAL, 0), lua4_op_u(SETGLOBAL, 4), lua4_op_u(GETGLOBAL, 2), lua4_op_u(SETGLOBAL, 3),
          lua4_op_u(GETGLOBAL, 3), lua4_op_u(SETGLOBAL, 4), lua4_op_u(GETGLOBAL, 7), lua4_op_u(SETGLOBAL, 3), end_},
         R"(Global f not found | x=HostClosure("Inc") y=HostClosure("Inc") f=unset | )"},
        // Copies over a value of the same kind: another string, the same string, the same host
        // function, a closure of another record, the same closure, nil over nil.
        {"local copies over values of their own kind",
         {lua4_op_u(PUSHSTRING, 5), lua4_op_u(PUSHSTRING, 1), lua4_op_u(GETLOCAL, 0),    lua4_op_u(SETLOCAL, 1),
          lua4_op_u(GETLOCAL, 0),   lua4_op_u(SETLOCAL, 1),   lua4_op_u(GETGLOBAL, 2),   lua4_op_u(GETGLOBAL, 2),
          lua4_op_u(GETLOCAL, 2),   lua4_op_u(SETLOCAL, 3),   lua4_op_ab(CLOSURE, 0, 0), lua4_op_ab(CLOSURE, 1, 0),
          lua4_op_u(GETLOCAL, 4),   lua4_op_u(SETLOCAL, 5),   lua4_op_u(GETLOCAL, 4),    lua4_op_u(SETLOCAL, 5),
          lua4_op_u(PUSHNIL, 2),    lua4_op_u(GETLOCAL, 6),   lua4_op_u(SETLOCAL, 7),    lua4_op_u(GETLOCAL, 5),
          lua4_op_s(PUSHINT, 1),    lua4_op_s(PUSHINT, 2),    lua4_op_ab(CALL, 8, 1),    end_},
         R"([String("ab"), String("ab"), HostClosure("Inc"), HostClosure("Inc"), )"
         R"(Closure(Lua4Function { source: "", line: 0, num_parameters: 2, is_var_arg: false, max_stack_size: 8, )"
         R"(local_vars: 0, line_infos: 0, constant_strings: 0, constant_numbers: 0, constant_functions: 0, )"
         R"(instructions: 2 }, []), )"
         R"(Closure(Lua4Function { source: "", line: 0, num_parameters: 2, is_var_arg: false, max_stack_size: 8, )"
         R"(local_vars: 0, line_infos: 0, constant_strings: 0, constant_numbers: 0, constant_functions: 0, )"
         R"(instructions: 2 }, []), )"
         R"(Nil, Nil, Number(2.0)] | x=unset y=unset f=unset | )"},
        // local a, b = 1, 2; b = a; a = 3; a = b
        {"local copies of numbers over other numbers",
         {i(1), i(2), lua4_op_u(GETLOCAL, 0), lua4_op_u(SETLOCAL, 1), i(3), lua4_op_u(SETLOCAL, 0),
          lua4_op_u(GETLOCAL, 1), lua4_op_u(SETLOCAL, 0), end_},
         "[Number(1.0), Number(1.0)] | x=unset y=unset f=unset | "},
        {"a missing global read before its store",
         {i(1), lua4_op_u(SETGLOBAL, 3), lua4_op_u(GETGLOBAL, 7), lua4_op_u(SETGLOBAL, 4), end_},
         "Global f not found | x=Number(1.0) y=unset f=unset | "},
        // if s == "ab" then x = 1 end; if n < 2.5 then y = 1 end; if 7 >= n then f = "ab" end
        {"comparisons against constants and locals",
         {lua4_op_u(GETGLOBAL, 1), lua4_op_u(GETLOCAL, 0), lua4_op_u(PUSHSTRING, 5), lua4_op_s(JMPNE, 2), i(1),
          lua4_op_u(SETGLOBAL, 3), lua4_op_u(GETGLOBAL, 0), lua4_op_u(PUSHNUM, 0), lua4_op_s(JMPGE, 2), i(1),
          lua4_op_u(SETGLOBAL, 4), i(7), lua4_op_u(GETGLOBAL, 0), lua4_op_s(JMPLT, 2), lua4_op_u(PUSHSTRING, 5),
          lua4_op_u(SETGLOBAL, 7), end_},
         R"([String("ab")] | x=Number(1.0) y=unset f=String("ab") | )"},
        {"a second push copying the slot the first one fills",
         {i(2), lua4_op_u(GETLOCAL, 0), lua4_op_u(GETLOCAL, 1), lua4_op_s(JMPGE, 2), i(1), lua4_op_u(SETGLOBAL, 3),
          end_},
         "[Number(2.0)] | x=unset y=unset f=unset | "},
        // local v = nil; if not v then x = 1 end; if n then y = 2 end; push (v or 3); push nil and skip one
        {"one-value tests",
         {lua4_op_u(PUSHNIL, 1), lua4_op_u(GETLOCAL, 0), lua4_op_s(JMPT, 2), i(1), lua4_op_u(SETGLOBAL, 3),
          lua4_op_u(GETGLOBAL, 0), lua4_op_s(JMPF, 2), i(2), lua4_op_u(SETGLOBAL, 4), lua4_op_u(GETLOCAL, 0),
          lua4_op_s(JMPONF, 1), i(3), lua4_op_none(PUSHNILJMP), i(4), i(5), end_},
         "[Nil, Nil, Nil, Number(5.0)] | x=Number(1.0) y=Number(2.0) f=unset | "},
    });
}

// When a jump lands on the second instruction of a pair, the value on the stack may come from
// elsewhere, so the pair must not act as one. In the second case the jump arrives with 1 and 9,
// and 1 > 9 is false, so x becomes 6. Treated as a comparison with the 0 just before it, 1 > 0
// would jump and leave x unset.
TEST(Lua4Program, a_jump_into_a_pair_keeps_the_pair_apart) {
    // local v = nil; if n then push 4 and jump to the store else push v; v = <pushed>
    expect_same_outcomes({
        {"jump onto a store",
         {lua4_op_u(PUSHNIL, 1), lua4_op_u(GETGLOBAL, 0), lua4_op_s(JMPF, 2), lua4_op_s(PUSHINT, 4), lua4_op_s(JMP, 1),
          lua4_op_u(GETLOCAL, 0), lua4_op_u(SETLOCAL, 0), lua4_op_u(GETLOCAL, 0), end_},
         "[Number(4.0), Number(4.0)] | x=unset y=unset f=unset | "},
        {"jump onto a comparison",
         {lua4_op_s(PUSHINT, 1), lua4_op_u(GETGLOBAL, 0), lua4_op_s(JMPF, 2), lua4_op_s(PUSHINT, 9), lua4_op_s(JMP, 1),
          lua4_op_s(PUSHINT, 0), lua4_op_s(JMPGT, 2), lua4_op_s(PUSHINT, 6), lua4_op_u(SETGLOBAL, 3), end_},
         "[] | x=Number(6.0) y=unset f=unset | "},
    });
}

TEST(Lua4Program, a_straight_line_run_too_long_for_one_charge_is_charged_in_parts) {
    // local a, b = nil; b = a 70 times; x = 1; b = a 70 times; y = 2
    Words code = {lua4_op_u(PUSHNIL, 2)};
    // Adds 140 instructions that change nothing visible after the first copy, making the run long
    // without a jump.
    const auto copies = [&] {
        for (int i = 0; i < 70; ++i) {
            code.insert(code.end(), {lua4_op_u(GETLOCAL, 0), lua4_op_u(SETLOCAL, 1)});
        }
    };
    copies();
    // This store is the 143rd instruction and the one to y the 285th. Budgets that run out between
    // them must leave x set and y unset, which exposes a charge taken too early or too late.
    code.insert(code.end(), {lua4_op_s(PUSHINT, 1), lua4_op_u(SETGLOBAL, 3)});
    copies();
    code.insert(code.end(), {lua4_op_s(PUSHINT, 2), lua4_op_u(SETGLOBAL, 4), end_});
    auto loaded = Lua4Function::from_bytes(write_lua4_chunk(program(code)));
    ASSERT_TRUE(loaded);
    // One Charge instruction means the run is split at exactly one place; a change to how much one
    // charge can cover may change this count.
    EXPECT_EQ(std::ranges::count((*loaded)->program->code, Lua4ProgramOp::Charge, &Lua4ProgramInstruction::op), 1);
    expect_same_outcomes(
        {{"286 instructions without a jump", code, "[Nil, Nil] | x=Number(1.0) y=Number(2.0) f=unset | "}});
}

// Covers calls to host and script functions, with results stored, padded, dropped or failing, and
// checks the order of host calls through the log.
TEST(Lua4Program, calls_match_the_reference_interpreter) {
    // A closure of function 0 with no captured values; the second operand of CLOSURE is how many
    // values it takes off the stack.
    const std::uint32_t second = lua4_op_ab(CLOSURE, 0, 0);
    // In "script results adjusted and stored", three arguments go to a function of two parameters,
    // so the 3 is dropped and 2 comes back; with one argument the second parameter is Nil, and the
    // request for two results is filled up with another Nil. In "recursion without end", the
    // global Inc is replaced by function 1, which then calls itself, so the host log stays empty
    // and the depth limit ends the run.
    expect_same_outcomes({
        // local i = 0; while i < 3 do i = Inc(i) end
        {"host calls in a loop",
         {lua4_op_s(PUSHINT, 0), lua4_op_u(GETLOCAL, 0), lua4_op_s(PUSHINT, 3), lua4_op_s(JMPGE, 5),
          lua4_op_u(GETGLOBAL, 2), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CALL, 1, 1), lua4_op_u(SETLOCAL, 0),
          lua4_op_s(JMP, -8), end_},
         "[Number(3.0)] | x=unset y=unset f=unset | Inc(Number(0.0)) Inc(Number(1.0)) Inc(Number(2.0)) "},
        {"script results adjusted and stored",
         {lua4_op_u(PUSHNIL, 1), second, lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2), lua4_op_s(PUSHINT, 3),
          lua4_op_ab(CALL, 1, 1), lua4_op_u(SETLOCAL, 0), second, lua4_op_s(PUSHINT, 1), lua4_op_ab(CALL, 1, 2),
          lua4_op_u(GETGLOBAL, 6), lua4_op_ab(CALL, 3, 1), end_},
         "[Number(2.0), Nil, Nil, Number(1.0)] | x=unset y=unset f=unset | Two() "},
        {"a script calling the host, through a global",
         {lua4_op_ab(CLOSURE, 1, 0), lua4_op_u(SETGLOBAL, 7), lua4_op_u(GETGLOBAL, 7), lua4_op_s(PUSHINT, 4),
          lua4_op_ab(CALL, 0, 1), lua4_op_u(GETGLOBAL, 7), lua4_op_u(GETGLOBAL, 0), lua4_op_ab(CALL, 1, 0), end_},
         "[Number(5.0)] | x=unset y=unset f=Closure(Lua4Function { source: \"\", line: 0, num_parameters: 1, "
         "is_var_arg: false, max_stack_size: 8, local_vars: 0, line_infos: 0, constant_strings: 1, "
         "constant_numbers: 0, constant_functions: 0, instructions: 5 }, []) | Inc(Number(4.0)) Inc(Number(7.0)) "},
        {"a failing host call after a global store",
         {lua4_op_s(PUSHINT, 1), lua4_op_u(SETGLOBAL, 3), lua4_op_u(GETGLOBAL, 8), lua4_op_ab(CALL, 0, 1),
          lua4_op_u(SETGLOBAL, 4), end_},
         "Global Fail not found | x=Number(1.0) y=unset f=unset | Fail() "},
        {"closures over values",
         {lua4_op_s(PUSHINT, 1), lua4_op_u(PUSHSTRING, 5), lua4_op_ab(CLOSURE, 0, 2), lua4_op_u(SETGLOBAL, 3),
          lua4_op_u(GETGLOBAL, 3), lua4_op_s(PUSHINT, 8), lua4_op_s(PUSHINT, 9), lua4_op_ab(CALL, 0, 1), end_},
         "[Number(9.0)] | x=Closure(Lua4Function { source: \"\", line: 0, num_parameters: 2, is_var_arg: false, "
         "max_stack_size: 8, local_vars: 0, line_infos: 0, constant_strings: 0, constant_numbers: 0, "
         "constant_functions: 0, instructions: 2 }, [Number(1.0), String(\"ab\")]) y=unset f=unset | "},
        {"a recursive script returning through every frame",
         {lua4_op_ab(CLOSURE, 2, 0), lua4_op_u(SETGLOBAL, 0), lua4_op_u(GETGLOBAL, 0), lua4_op_s(PUSHINT, 0),
          lua4_op_ab(CALL, 0, 1), end_},
         "[Number(3.0)] | x=unset y=unset f=unset | Inc(Number(0.0)) Inc(Number(1.0)) Inc(Number(2.0)) "},
        {"calling a number",
         {lua4_op_s(PUSHINT, 1), lua4_op_ab(CALL, 0, 0), end_},
         "Expected value to be a Closure | x=unset y=unset f=unset | "},
        {"recursion without end",
         {lua4_op_ab(CLOSURE, 1, 0), lua4_op_u(SETGLOBAL, 2), lua4_op_u(GETGLOBAL, 2), lua4_op_s(PUSHINT, 0),
          lua4_op_ab(CALL, 0, 1), end_},
         "Script calls nested too deep | x=unset y=unset f=unset | "},
    });
}

// A host function that runs a script on the VM that called it.
struct ReentrantHost : CountingHost {
    // Both pointers are borrowed and must be set before a script calls Again; what they point to
    // has to outlive the run.
    Lua4VM* vm = nullptr;
    const Lua4Function* inner = nullptr;

    std::expected<void, Lua4VMError> call_host_closure_into(const std::string& name,
                                                            std::span<const Lua4Value> arguments,
                                                            std::vector<Lua4Value>& results) override {
        // Other names fall through to CountingHost and are logged there; Again itself leaves no
        // log entry.
        if (name != "Again") {
            return CountingHost::call_host_closure_into(name, arguments, results);
        }
        // Passing *this as the host sends the inner script's own calls through this object, so
        // they land in the same log.
        auto inner_results = vm->call_lua_function(*this, *inner, arguments);
        // An inner failure of any kind reaches the outer script as NotClosure, not as its own
        // error.
        if (!inner_results) {
            return std::unexpected(Lua4VMError::not_closure());
        }
        results = std::move(*inner_results);
        return {};
    }
};

// The VM is entered a second time while the outer call is still waiting for its result, so the
// inner run must leave the outer frame's stack intact.
TEST(Lua4Program, a_host_function_may_call_back_into_the_same_vm) {
    // main: local a = 5; x = Again(a); return a, x — inner: return Inc(first) (function 1 as main)
    auto main = Lua4Function::from_bytes(
        write_lua4_chunk(program({lua4_op_s(PUSHINT, 5), lua4_op_u(GETGLOBAL, 7), lua4_op_u(GETLOCAL, 0),
                                  lua4_op_ab(CALL, 1, 1), lua4_op_u(SETGLOBAL, 3), lua4_op_u(GETGLOBAL, 3), end_})));
    ASSERT_TRUE(main) << main.error().full_text();
    // A reference into the loaded main function, which therefore has to stay alive until the run
    // is over.
    const Lua4Function& inner = *(*main)->constant_functions[1];
    Lua4VM vm;
    vm.set_global("f", Lua4Value::host_closure("Again"));
    vm.set_global("Inc", Lua4Value::host_closure("Inc"));
    ReentrantHost host;
    host.vm = &vm;
    host.inner = &inner;
    auto results = vm.call_lua_function(host, **main, {});
    ASSERT_TRUE(results) << results.error().full_text();
    // The 5 is the outer local, still there after the inner run, and the 6 is Inc(5) passed back
    // through Again and x.
    EXPECT_EQ(fmt::format("{}", fmt::join(*results, ", ")), "Number(5.0), Number(6.0)");
    EXPECT_EQ(host.log, "Inc(Number(5.0)) ");
}

TEST(Lua4Program, host_calls_are_logged_at_debug_level) {
    // The capture has to exist before the run so that the line is recorded; outcome() makes none
    // of its own for a plain run and keeps the debug level set here.
    vosk_core::LogCapture capture;
    vosk_core::set_log_level("lua", spdlog::level::debug);
    auto loaded = Lua4Function::from_bytes(
        write_lua4_chunk(program({lua4_op_u(GETGLOBAL, 2), lua4_op_u(PUSHSTRING, 5), lua4_op_ab(CALL, 0, 1), end_})));
    ASSERT_TRUE(loaded);
    const std::string result = outcome(**loaded, 100);
    // Restored before the checks, so later tests do not inherit the debug level.
    vosk_core::set_log_level("lua", spdlog::level::info);
    EXPECT_EQ(result, R"([Number(1.0)] | x=unset y=unset f=unset | Inc(String("ab")) )");
    // The logged line holds both arguments and results, so it can only be written after the host
    // has answered; the count of 1 rules out a duplicate.
    EXPECT_EQ(capture.count(R"(Calling host closure Inc(String("ab")) = [Number(1.0)])", spdlog::level::debug), 1u);
}

} // namespace
} // namespace vosk_client::lua4
