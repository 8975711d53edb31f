/*
 * Checks that a call ends with an error, and not with a crash or a hang, when its bytecode is
 * invalid or a script runs too long, recurses too deep or nests closures too far. Functions are
 * assembled in memory by function_with and run by a Lua4VM with either default or deliberately
 * small limits. Invalid code is also given to the reference interpreter, which has no verification
 * step before it and so reports the precise operand at fault. Functions that call themselves do so
 * through the global "f", which has to be set before the call.
 */
#include <gtest/gtest.h>

#include "src/scripting/lua4/lua4_reference_interpreter.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"
#include "src/scripting/lua4/tests/lua4_test_host.hpp"

namespace vosk_client::lua4 {
namespace {

using enum Lua4Opcode;

// String constant 0 is "f", so GETGLOBAL 0 and SETGLOBAL 0 refer to that global. There are no
// parameters, so the stack starts empty.
Lua4Function function_with(std::vector<Lua4Instruction> code) {
    Lua4Function f;
    f.max_stack_size = 4;
    f.constant_strings = {"f"};
    f.constant_numbers = {1};
    f.instructions = std::move(code);
    return f;
}

// The host is new for each call but the VM belongs to the caller, so its globals and limits carry
// over between calls.
std::string failure_of(Lua4VM& vm, const Lua4Function& f) {
    TestHost host;
    auto results = vm.call_lua_function(host, f, {});
    return results ? "ok" : results.error().message();
}

// Functions built in code skip the loader: a call verifies them first and runs none that the
// verifier rejects, and the reference interpreter checks every operand as it runs.
TEST(Lua4VMLimits, unverified_operands_end_the_call_with_an_error) {
    const Lua4Instruction end{};
    struct Case {
        const char* name;
        std::vector<Lua4Instruction> code;
        const char* message;
    };
    // The messages are those of the reference interpreter; the VM is checked just for the
    // Unverified kind. Running off the end is reported as OP_END, also for a function with no
    // code.
    const Case cases[] = {
        {"set global on empty stack", {{.opcode = OP_SETGLOBAL, .u = 0}, end}, "Missing value in stack"},
        {"get local above height", {{.opcode = OP_GETLOCAL, .u = 0}, end}, "Missing value in stack"},
        {"set local at height",
         {{.opcode = OP_PUSHINT, .s = 1}, {.opcode = OP_SETLOCAL, .u = 0}, end},
         "Missing value in stack"},
        {"return above height", {{.opcode = OP_RETURN, .u = 1}, end}, "Missing value in stack"},
        {"call without function", {{.opcode = OP_CALL, .a = 0, .b = 0}, end}, "Missing value in stack"},
        {"closure without upvalues",
         {{.opcode = OP_CLOSURE, .a = 0, .b = 1}, end},
         "Invalid operand in instruction OP_CLOSURE(0, 1)"},
        {"jmpont on empty", {{.opcode = OP_JMPONT, .s = 0}, end}, "Missing value in stack"},
        {"compare one value", {{.opcode = OP_PUSHINT}, {.opcode = OP_JMPEQ, .s = 0}, end}, "Missing value in stack"},
        {"string constant",
         {{.opcode = OP_PUSHSTRING, .u = 1}, end},
         "Invalid operand in instruction OP_PUSHSTRING(1)"},
        {"global name", {{.opcode = OP_GETGLOBAL, .u = 5}, end}, "Invalid operand in instruction OP_GETGLOBAL(5)"},
        {"number constant",
         {{.opcode = OP_PUSHNEGNUM, .u = 1}, end},
         "Invalid operand in instruction OP_PUSHNEGNUM(1)"},
        {"jump past the end", {{.opcode = OP_JMP, .s = 1}, end}, "Invalid operand in instruction OP_JMP(1)"},
        {"jump before the start", {{.opcode = OP_JMP, .s = -2}, end}, "Invalid operand in instruction OP_JMP(-2)"},
        {"running off the end", {{.opcode = OP_PUSHNILJMP}, end}, "Invalid operand in instruction OP_END"},
        {"no code", {}, "Invalid operand in instruction OP_END"},
        {"huge nil push",
         {{.opcode = OP_PUSHNIL, .u = 67108863}, end},
         "Invalid operand in instruction OP_PUSHNIL(67108863)"},
    };
    for (const Case& c : cases) {
        Lua4VM vm;
        TestHost host;
        // A global set first would stay set had anything run.
        std::vector<Lua4Instruction> code{{.opcode = OP_PUSHINT, .s = 1}, {.opcode = OP_SETGLOBAL, .u = 0}};
        // The two leading instructions leave the stack empty again, so the case's code starts at
        // the height it has alone. Its jumps shift with it: JMP -2 now lands on SETGLOBAL with
        // nothing on the stack, which is still rejected.
        code.insert(code.end(), c.code.begin(), c.code.end());
        const Lua4Function f = function_with(code);
        auto results = vm.call_lua_function(host, f, {});
        ASSERT_FALSE(results) << c.name;
        ASSERT_NE(results.error().as<Lua4VMError>(), nullptr) << c.name;
        EXPECT_EQ(results.error().as<Lua4VMError>()->kind, Lua4VMError::Kind::Unverified) << c.name;
        EXPECT_EQ(vm.get_global("f"), nullptr) << c.name;

        // The reference runs the case without the leading instructions, so the same jump goes from
        // index 0 to -1, before the start.
        auto reference = run_lua4_reference(vm, host, function_with(c.code), {});
        EXPECT_EQ(reference ? "ok" : reference.error().message(), c.message) << c.name;
    }
}

TEST(Lua4VMLimits, an_endless_loop_stops_at_the_instruction_budget) {
    Lua4VM vm(Lua4VMLimits{.instructions_per_call = 1000});
    // An offset of -1 returns to the jump itself. The code is valid for the verifier, since the
    // height never changes, so only the budget can stop it.
    const Lua4Function loop = function_with({{.opcode = OP_JMP, .s = -1}, {}});
    const std::string message = failure_of(vm, loop);
    EXPECT_EQ(message, "Script exceeded its instruction budget");
    // The budget belongs to one call from the host: the next call gets a fresh one.
    EXPECT_EQ(failure_of(vm, function_with({{.opcode = OP_PUSHINT}, {}})), "ok");
}

TEST(Lua4VMLimits, the_budget_covers_nested_calls_and_allows_exactly_its_count) {
    // PUSHINT, END: two instructions.
    Lua4VM exact(Lua4VMLimits{.instructions_per_call = 2});
    EXPECT_EQ(failure_of(exact, function_with({{.opcode = OP_PUSHINT}, {}})), "ok");
    // END counts as an instruction too, so a budget of 1 runs out after the push.
    Lua4VM short_one(Lua4VMLimits{.instructions_per_call = 1});
    EXPECT_EQ(failure_of(short_one, function_with({{.opcode = OP_PUSHINT}, {}})),
              "Script exceeded its instruction budget");

    // f calls itself through its global without end; the depth limit or the budget stops it.
    auto self = std::make_shared<Lua4Function>(
        function_with({{.opcode = OP_GETGLOBAL, .u = 0}, {.opcode = OP_CALL, .a = 0, .b = 0}, {}}));
    // Each level spends two instructions, GETGLOBAL and CALL, before going deeper, so 50 are gone
    // after 25 levels, far from the depth limit of 1000. If nested calls had budgets of their own,
    // the depth limit would be hit first.
    Lua4VM vm(Lua4VMLimits{.instructions_per_call = 50, .call_depth = 1000});
    vm.set_global("f", Lua4Value::Closure{self, {}, 1});
    TestHost host;
    auto results = vm.call_global_closure(host, "f", {});
    ASSERT_FALSE(results);
    EXPECT_EQ(results.error().message(), "Script exceeded its instruction budget");
}

TEST(Lua4VMLimits, recursion_stops_at_the_call_depth_limit) {
    auto self = std::make_shared<Lua4Function>(
        function_with({{.opcode = OP_GETGLOBAL, .u = 0}, {.opcode = OP_CALL, .a = 0, .b = 0}, {}}));
    // With the default limits the same recursion reaches the depth limit before the instruction
    // budget runs out.
    Lua4VM vm;
    vm.set_global("f", Lua4Value::Closure{self, {}, 1});
    TestHost host;
    auto results = vm.call_global_closure(host, "f", {});
    ASSERT_FALSE(results);
    EXPECT_EQ(results.error().message(), "Script calls nested too deep");
    ASSERT_NE(results.error().as<Lua4VMError>(), nullptr);
    EXPECT_EQ(results.error().as<Lua4VMError>()->kind, Lua4VMError::Kind::CallDepthLimit);
}

TEST(Lua4VMLimits, closures_cannot_nest_without_bound) {
    // local c = nil; loop: c = closure(c)
    Lua4Function f = function_with({{.opcode = OP_PUSHNIL, .u = 1},
                                    {.opcode = OP_GETLOCAL, .u = 0},
                                    {.opcode = OP_CLOSURE, .a = 0, .b = 1},
                                    {.opcode = OP_SETLOCAL, .u = 0},
                                    {.opcode = OP_JMP, .s = -4},
                                    {}});
    // The wrapped function is a lone END. It is never called, since the loop only creates closures
    // of it.
    f.constant_functions = {std::make_shared<Lua4Function>(function_with({{}}))};
    Lua4VM vm;
    EXPECT_EQ(failure_of(vm, f), "Closures nested deeper than 64");
}

} // namespace
} // namespace vosk_client::lua4
