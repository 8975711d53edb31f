/*
 * Runs small hand-assembled Lua 4 programs on Lua4VM and checks the values, errors, host calls and
 * log lines that come out. Most programs are lists of instruction words that vm_program wraps in a
 * main function with fixed constants; run then writes them as a chunk, loads that chunk and calls
 * it, so the chunk writer and loader are exercised too. Table-driven tests feed expect_results,
 * which gives each program a fresh VM and host. Two tests build Lua4Function objects directly
 * instead, because they need constants or instructions outside that fixed program. Tests about
 * lasting state keep their own VM and host and pass them to run or call the VM themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "src/scripting/lua4/lua4_vm.hpp"
#include "src/scripting/lua4/tests/lua4_test_host.hpp"
#include "testing/files/lua4_chunk_writer.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client::lua4 {
namespace {

using namespace vosk_testing_files;
using namespace vosk_testing_files::lua4_op;
using Words = std::vector<std::uint32_t>;

Lua4Value num_value(double n) {
    return Lua4Value::number(n);
}
Lua4Value str_value(std::string s) {
    return Lua4Value::string(std::move(s));
}
const Lua4Value nil{};

// String constants: 0 "n" (7), 1 "s" ("ab"), 2 "Echo" (host), 3 "x" (unset), 4 "abc", 5 "ab", 6 "Pair".
// Number constants: 0 2.5, 1 0.0. Nested function 0 returns its second parameter.
Lua4ChunkFunction vm_program(Words code) {
    // The constant indexes used throughout the tests depend on the order of these lists, so new
    // strings and numbers belong at the end. The largest programs here, a function with three
    // arguments, hold four values at once, within the eight slots declared.
    Lua4ChunkFunction main;
    main.max_stack_size = 8;
    main.strings = {"n", "s", "Echo", "x", "abc", "ab", "Pair"};
    main.numbers = {2.5, 0.0};
    Lua4ChunkFunction second;
    // RETURN 1 returns everything from stack position 1 upwards. With the two parameters at
    // positions 0 and 1, that is the second one alone: called with (1, 2) it gives 2.
    second.num_parameters = 2;
    second.max_stack_size = 2;
    second.code = {lua4_op_u(RETURN, 1), lua4_op_none(END)};
    main.functions = {second};
    main.code = std::move(code);
    return main;
}

// Defines the globals that the string constants name, except "x". That one stays unset so that
// programs can define it themselves or provoke the error for an undefined global.
Lua4VM test_vm(Lua4VMLimits limits = {}) {
    Lua4VM vm(limits);
    vm.set_global("n", num_value(7));
    vm.set_global("s", str_value("ab"));
    vm.set_global("Echo", Lua4Value::host_closure("Echo"));
    vm.set_global("Pair", Lua4Value::host_closure("Pair"));
    return vm;
}

// For tests that look at the VM's globals or the host's recorded calls afterwards; both belong to
// the caller and keep their state between runs.
vosk_core::Result<std::vector<Lua4Value>> run(Words code, Lua4VM& vm, TestHost& host) {
    auto loaded = Lua4Function::from_bytes(write_lua4_chunk(vm_program(std::move(code))));
    if (!loaded) {
        // The added context tells a chunk that failed to load from a program that failed while
        // running.
        return std::unexpected(loaded.error().context("load"));
    }
    // The first dereference unwraps the result, the second the shared pointer. The loaded main
    // function is released when this returns, so closures that outlive the run have to hold their
    // own prototype.
    return vm.call_lua_function(host, **loaded, {});
}

// A new VM for each program keeps a global set by one case from being visible to the next.
vosk_core::Result<std::vector<Lua4Value>> run(Words code) {
    Lua4VM vm = test_vm();
    TestHost host;
    return run(std::move(code), vm, host);
}

struct VmCase {
    const char* name;
    Words code;
    std::vector<Lua4Value> results;
};

// Compares the formatted text of both lists, which shows the kind of each value as well as its
// content and gives a readable difference on failure. A program that fails to run ends this helper
// at once, so the cases after it in the same table are not tried.
void expect_results(const std::vector<VmCase>& cases) {
    for (const VmCase& c : cases) {
        auto results = run(c.code);
        ASSERT_TRUE(results) << c.name << ": " << results.error().full_text();
        EXPECT_EQ(fmt::format("{}", fmt::join(*results, ", ")), fmt::format("{}", fmt::join(c.results, ", ")))
            << c.name;
    }
}

// Positions count from the bottom of the stack. With 1, 2, 3 pushed, RETURN 1 leaves out position
// 0 and returns 2, 3; SETLOCAL 0 pops the 2 above a 1 and stores it in position 0, leaving just 2.
// The PUSHINT extremes are the limits of a 26-bit operand stored with an offset of 33554431: raw 0
// reads as -33554431 and raw 67108863 as 33554432.
TEST(Lua4VM, stack_and_constant_instructions) {
    expect_results({
        {"END returns the whole stack",
         {lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, -2), lua4_op_none(END)},
         {num_value(1), num_value(-2)}},
        {"END with nothing pushed", {lua4_op_none(END)}, {}},
        {"RETURN drops the values below U",
         {lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2), lua4_op_s(PUSHINT, 3), lua4_op_u(RETURN, 1), lua4_op_none(END)},
         {num_value(2), num_value(3)}},
        {"RETURN at the height returns nothing", {lua4_op_s(PUSHINT, 1), lua4_op_u(RETURN, 1), lua4_op_none(END)}, {}},
        {"PUSHNIL", {lua4_op_u(PUSHNIL, 2), lua4_op_none(END)}, {nil, nil}},
        {"POP beyond the stack empties it",
         {lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2), lua4_op_u(POP, 5), lua4_op_none(END)},
         {}},
        {"POP", {lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2), lua4_op_u(POP, 1), lua4_op_none(END)}, {num_value(1)}},
        {"PUSHINT extremes",
         {lua4_op_s(PUSHINT, -33554431), lua4_op_s(PUSHINT, 33554432), lua4_op_none(END)},
         {num_value(-33554431), num_value(33554432)}},
        {"PUSHSTRING", {lua4_op_u(PUSHSTRING, 4), lua4_op_none(END)}, {str_value("abc")}},
        {"PUSHNUM and PUSHNEGNUM",
         {lua4_op_u(PUSHNUM, 0), lua4_op_u(PUSHNEGNUM, 0), lua4_op_none(END)},
         {num_value(2.5), num_value(-2.5)}},
        {"GETLOCAL copies",
         {lua4_op_u(PUSHSTRING, 4), lua4_op_u(GETLOCAL, 0), lua4_op_none(END)},
         {str_value("abc"), str_value("abc")}},
        {"SETLOCAL replaces",
         {lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2), lua4_op_u(SETLOCAL, 0), lua4_op_none(END)},
         {num_value(2)}},
        {"GETGLOBAL",
         {lua4_op_u(GETGLOBAL, 0), lua4_op_u(GETGLOBAL, 1), lua4_op_none(END)},
         {num_value(7), str_value("ab")}},
        {"SETGLOBAL then GETGLOBAL",
         {lua4_op_s(PUSHINT, 9), lua4_op_u(SETGLOBAL, 3), lua4_op_u(GETGLOBAL, 3), lua4_op_none(END)},
         {num_value(9)}},
    });
}

TEST(Lua4VM, pushnegnum_flips_the_sign_of_zero) {
    auto results = run({lua4_op_u(PUSHNEGNUM, 1), lua4_op_none(END)});
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 1u);
    // The sign bit has to be read directly, because -0.0 == 0.0 is true and an equality check
    // would also accept a zero that was never negated.
    EXPECT_TRUE(std::signbit(std::get<Lua4Value::Number>((*results)[0].value).value));
}

// Pushes x and y, then jumps over `PUSHINT 0; RETURN 0` to `PUSHINT 1` when the jump is taken.
Words branch(std::uint32_t jump_op, std::uint32_t x, std::uint32_t y) {
    // Jumps count from the instruction after the jump. The jump is at index 2, so an offset of 2
    // leads to 3 + 2 = 5, PUSHINT 1. When it is not taken, 0 is pushed and RETURN 0 returns the
    // whole stack. A result of exactly one value therefore also proves that the comparison popped
    // both x and y.
    return {x,
            y,
            lua4_op_s(jump_op, 2),
            lua4_op_s(PUSHINT, 0),
            lua4_op_u(RETURN, 0),
            lua4_op_s(PUSHINT, 1),
            lua4_op_none(END)};
}

// Each pair of operands is tried through branch, so 1 in the results means the jump was taken and
// 0 that execution fell through.
TEST(Lua4VM, comparisons_jump_by_script_equality_and_order) {
    const auto i = [](std::int32_t n) { return lua4_op_s(PUSHINT, n); };
    const std::uint32_t abc = lua4_op_u(PUSHSTRING, 4);
    const std::uint32_t ab = lua4_op_u(PUSHSTRING, 5);
    const std::uint32_t pnil = lua4_op_u(PUSHNIL, 1);
    const std::uint32_t host = lua4_op_u(GETGLOBAL, 2);
    const std::vector<Lua4Value> taken = {num_value(1)};
    const std::vector<Lua4Value> not_taken = {num_value(0)};
    // The ordered jumps are not negations of each other: for a number and a string, or for two
    // nils, the order is undefined and the jump is not taken, without an error. A host closure is
    // unequal even to itself, so JMPEQ falls through and JMPNE jumps. Strings order a proper
    // prefix first, "ab" before "abc".
    expect_results({
        {"EQ equal numbers", branch(JMPEQ, i(1), i(1)), taken},
        {"EQ different numbers", branch(JMPEQ, i(1), i(2)), not_taken},
        {"EQ number and its text", branch(JMPEQ, i(7), lua4_op_u(PUSHSTRING, 0)), not_taken},
        {"EQ nil and nil", branch(JMPEQ, pnil, pnil), taken},
        {"EQ host closure with itself", branch(JMPEQ, host, host), not_taken},
        {"NE host closure with itself", branch(JMPNE, host, host), taken},
        {"NE equal strings", branch(JMPNE, abc, abc), not_taken},
        {"LT numbers", branch(JMPLT, i(-1), i(2)), taken},
        {"LT number and string neither jumps nor fails", branch(JMPLT, i(1), abc), not_taken},
        {"GE string and number", branch(JMPGE, abc, i(1)), not_taken},
        {"LT nils", branch(JMPLT, pnil, pnil), not_taken},
        {"LT equal strings", branch(JMPLT, abc, abc), not_taken},
        {"LE equal strings", branch(JMPLE, abc, abc), taken},
        {"LT proper prefix", branch(JMPLT, ab, abc), taken},
        {"GT proper prefix", branch(JMPGT, ab, abc), not_taken},
        {"GT numbers", branch(JMPGT, i(3), i(2)), taken},
        {"GE equal numbers", branch(JMPGE, i(2), i(2)), taken},
        {"GE smaller", branch(JMPGE, i(2), i(3)), not_taken},
    });
}

TEST(Lua4VM, conditional_and_plain_jumps) {
    // Here the jump is at index 1 and offset 2 leads to index 4, PUSHINT 1. The tested value is
    // popped either way, since only the 1 or the 0 comes back.
    const auto test = [](std::uint32_t op, std::uint32_t x) {
        return Words{
            x, lua4_op_s(op, 2), lua4_op_s(PUSHINT, 0), lua4_op_u(RETURN, 0), lua4_op_s(PUSHINT, 1), lua4_op_none(END)};
    };
    const std::uint32_t five = lua4_op_s(PUSHINT, 5);
    const std::uint32_t pnil = lua4_op_u(PUSHNIL, 1);
    // The jump skips PUSHINT 6 when taken, and then x itself is the result. Otherwise x is popped
    // and 6 takes its place. This is how Lua 4 evaluates `x or 6` with JMPONT and `x and 6` with
    // JMPONF.
    const auto keep_or_pop = [](std::uint32_t op, std::uint32_t x) {
        return Words{x, lua4_op_s(op, 1), lua4_op_s(PUSHINT, 6), lua4_op_none(END)};
    };
    // Only nil is false in Lua 4, so JMPF does not jump on the number 0. In the backward case, JMP
    // 2 goes from index 0 to 3, and JMP -3 from there to 4 - 3 = 1, which pushes 5 and ends.
    expect_results({
        {"JMPT on a value", test(JMPT, five), {num_value(1)}},
        {"JMPT on nil", test(JMPT, pnil), {num_value(0)}},
        {"JMPF on nil", test(JMPF, pnil), {num_value(1)}},
        {"JMPF on a value", test(JMPF, lua4_op_s(PUSHINT, 0)), {num_value(0)}},
        {"JMPONT keeps a value and jumps", keep_or_pop(JMPONT, five), {num_value(5)}},
        {"JMPONT pops nil", keep_or_pop(JMPONT, pnil), {num_value(6)}},
        {"JMPONF keeps nil and jumps", keep_or_pop(JMPONF, pnil), {nil}},
        {"JMPONF pops a value", keep_or_pop(JMPONF, five), {num_value(6)}},
        {"JMP forward",
         {lua4_op_s(JMP, 1), lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2), lua4_op_none(END)},
         {num_value(2)}},
        {"JMP backward",
         {lua4_op_s(JMP, 2), lua4_op_s(PUSHINT, 5), lua4_op_none(END), lua4_op_s(JMP, -3), lua4_op_none(END)},
         {num_value(5)}},
        {"PUSHNILJMP skips one",
         {lua4_op_none(PUSHNILJMP), lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2), lua4_op_none(END)},
         {nil, num_value(2)}},
    });
}

// CALL takes the stack position of the function as A and the number of wanted results as B.
// Everything above A is an argument, and the results replace the function and its arguments.
TEST(Lua4VM, calls_pass_arguments_and_adjust_results) {
    // A names nested function 0, and B = 0 means that no upvalues are taken from the stack.
    const std::uint32_t closure = lua4_op_ab(CLOSURE, 0, 0);
    const std::uint32_t echo = lua4_op_u(GETGLOBAL, 2);
    // The nested function returns its second parameter, which makes the adjustment visible. Called
    // with 1, 2, 3 it drops the 3 and returns 2. Called with 1 alone, its second parameter is nil,
    // and B = 2 pads that single result with another nil.
    expect_results({
        {"extra arguments are dropped",
         {closure, lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2), lua4_op_s(PUSHINT, 3), lua4_op_ab(CALL, 0, 1),
          lua4_op_none(END)},
         {num_value(2)}},
        {"missing parameters are nil",
         {closure, lua4_op_s(PUSHINT, 1), lua4_op_ab(CALL, 0, 2), lua4_op_none(END)},
         {nil, nil}},
        {"B = 0 pushes nothing",
         {lua4_op_s(PUSHINT, 9), closure, lua4_op_ab(CALL, 1, 0), lua4_op_none(END)},
         {num_value(9)}},
        {"host results are filled with nil",
         {echo, lua4_op_s(PUSHINT, 4), lua4_op_ab(CALL, 0, 3), lua4_op_none(END)},
         {num_value(4), nil, nil}},
        {"extra host results are dropped",
         {lua4_op_u(GETGLOBAL, 6), lua4_op_ab(CALL, 0, 1), lua4_op_none(END)},
         {num_value(1)}},
        {"values below the function stay",
         {lua4_op_s(PUSHINT, 8), echo, lua4_op_u(PUSHSTRING, 4), lua4_op_ab(CALL, 1, 1), lua4_op_none(END)},
         {num_value(8), str_value("abc")}},
        {"a defined function is called through its global",
         {closure, lua4_op_u(SETGLOBAL, 3), lua4_op_u(GETGLOBAL, 3), lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 2),
          lua4_op_ab(CALL, 0, 1), lua4_op_none(END)},
         {num_value(2)}},
    });
}

TEST(Lua4VM, values_left_in_registers_go_with_the_call) {
    // A closure made and popped: its record holds the nested prototype until the call ends.
    auto loaded = Lua4Function::from_bytes(
        write_lua4_chunk(vm_program({lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(POP, 1), lua4_op_none(END)})));
    ASSERT_TRUE(loaded) << loaded.error().full_text();
    // A reference rather than a copy, so that this test does not raise the count it measures.
    const std::shared_ptr<const Lua4Function>& nested = (*loaded)->constant_functions[0];
    const long held = nested.use_count();
    Lua4VM vm = test_vm();
    TestHost host;
    // If the VM kept the popped closure in a register after the call, the count would stay above
    // held. The second call on the same VM checks that reused state does not hold on to it either.
    for (int call = 0; call < 2; ++call) {
        auto results = vm.call_lua_function(host, **loaded, {});
        ASSERT_TRUE(results) << results.error().full_text();
        EXPECT_TRUE(results->empty());
        EXPECT_EQ(nested.use_count(), held);
    }
}

TEST(Lua4VM, host_calls_receive_their_arguments_in_order) {
    Lua4VM vm = test_vm();
    TestHost host;
    // B = 0 discards whatever the host returns; only the recorded call matters here.
    auto results = run({lua4_op_u(GETGLOBAL, 2), lua4_op_s(PUSHINT, 1), lua4_op_u(PUSHSTRING, 4), lua4_op_u(PUSHNIL, 1),
                        lua4_op_ab(CALL, 0, 0), lua4_op_none(END)},
                       vm, host);
    ASSERT_TRUE(results) << results.error().full_text();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].name, "Echo");
    // The function itself is not among the arguments, and a trailing nil is passed on like any
    // other value instead of being cut off.
    EXPECT_EQ(fmt::format("{}", fmt::join(host.calls[0].arguments, ", ")), R"(Number(1.0), String("abc"), Nil)");
}

TEST(Lua4VM, closures_capture_their_upvalues) {
    // CLOSURE with B = 2 pops the two values on top and keeps them in the order they were pushed,
    // so only the closure is left on the stack.
    auto results = run({lua4_op_s(PUSHINT, 1), lua4_op_u(PUSHSTRING, 4), lua4_op_ab(CLOSURE, 0, 2), lua4_op_none(END)});
    ASSERT_TRUE(results) << results.error().full_text();
    ASSERT_EQ(results->size(), 1u);
    const auto& closure = std::get<Lua4Value::Closure>((*results)[0].value);
    // Two parameters identify nested function 0, and show that the captured values are kept apart
    // from the parameters.
    EXPECT_EQ(closure.function()->num_parameters, 2u);
    EXPECT_EQ(fmt::format("{}", fmt::join(closure.upvalues(), ", ")), R"(Number(1.0), String("abc"))");
}

// Checks the exact text and the error type, since callers can ask an error for its Lua4VMError.
// Reading an undefined global is an error in this VM and does not yield nil. In the loop case
// FORPREP fails first, so FORLOOP is not reached.
TEST(Lua4VM, failures_carry_their_messages) {
    struct Failure {
        const char* name;
        Words code;
        const char* message;
    };
    const Failure failures[] = {
        {"undefined global", {lua4_op_u(GETGLOBAL, 3), lua4_op_none(END)}, "Global x not found"},
        {"calling a number",
         {lua4_op_s(PUSHINT, 1), lua4_op_ab(CALL, 0, 0), lua4_op_none(END)},
         "Expected value to be a Closure"},
        {"calling nil",
         {lua4_op_u(PUSHNIL, 1), lua4_op_ab(CALL, 0, 0), lua4_op_none(END)},
         "Expected value to be a Closure"},
        {"arithmetic",
         {lua4_op_u(GETGLOBAL, 0), lua4_op_s(ADDI, 1), lua4_op_none(END)},
         "Unimplemented instruction OP_ADDI(1)"},
        {"numeric for loop",
         {lua4_op_s(PUSHINT, 1), lua4_op_s(PUSHINT, 3), lua4_op_s(PUSHINT, 1), lua4_op_s(FORPREP, 1),
          lua4_op_s(FORLOOP, -1), lua4_op_none(END)},
         "Unimplemented instruction OP_FORPREP(1)"},
    };
    for (const Failure& f : failures) {
        auto results = run(f.code);
        ASSERT_FALSE(results) << f.name;
        EXPECT_EQ(results.error().message(), f.message) << f.name;
        ASSERT_NE(results.error().as<Lua4VMError>(), nullptr) << f.name;
    }
}

// Runs one instruction per opcode from functions built in memory, without the chunk writer or
// loader. An opcode that gains an implementation has to leave the list, or its case fails.
TEST(Lua4VM, every_unexecuted_opcode_fails_as_unimplemented) {
    const std::uint32_t unimplemented[] = {TAILCALL,    PUSHUPVALUE, GETTABLE, GETDOTTED, GETINDEXED, PUSHSELF,
                                           CREATETABLE, SETTABLE,    SETLIST,  SETMAP,    ADD,        ADDI,
                                           SUB,         MULT,        DIV,      POW,       CONCAT,     MINUS,
                                           NOT,         FORPREP,     FORLOOP,  LFORPREP,  LFORLOOP};
    for (const std::uint32_t op : unimplemented) {
        // Operand 0 is inside every table, and a jump by 0 lands on the next instruction.
        const auto kind = operand_kind(static_cast<Lua4Opcode>(op));
        const auto in = Lua4Instruction::from_u32(kind == Lua4OperandKind::U ? lua4_op_u(op, 0) : lua4_op_s(op, 0));
        ASSERT_TRUE(in);
        auto f = std::make_shared<Lua4Function>();
        f->constant_strings = {"x"};
        // The default instruction after the tested one stands in the place of END.
        f->instructions = {*in, {}};
        // An upvalue is read inside a closure given one: local x = nil; (function() <in> end)()
        Lua4Function main;
        // Needs two slots: the nil is captured by CLOSURE, whose closure then takes its place for
        // CALL.
        main.max_stack_size = 2;
        main.constant_functions = {f};
        main.instructions = {{.opcode = Lua4Opcode::OP_PUSHNIL, .u = 1},
                             {.opcode = Lua4Opcode::OP_CLOSURE, .a = 0, .b = 1},
                             {.opcode = Lua4Opcode::OP_CALL, .a = 0, .b = 0},
                             {}};
        Lua4VM vm;
        TestHost host;
        // PUSHUPVALUE runs one level down, so its case also shows that an error in a nested call
        // reaches the outer caller with its message unchanged.
        auto results = vm.call_lua_function(host, op == PUSHUPVALUE ? main : *f, {});
        ASSERT_FALSE(results) << op;
        // The expected text is formatted from the same decoded instruction that was run, so it
        // fits every operand kind without a table of messages.
        EXPECT_EQ(results.error().message(), fmt::format("Unimplemented instruction {}", *in));
    }
}

TEST(Lua4VM, host_errors_end_the_call_after_earlier_effects) {
    Lua4VM vm = test_vm();
    // The global exists, so GETGLOBAL succeeds and the failure comes from the call that follows.
    vm.set_global("Missing", Lua4Value::host_closure("Missing"));
    TestHost host;
    // Built by hand because the constants of vm_program do not contain "Missing".
    Lua4Function f;
    f.constant_strings = {"x", "Missing"};
    f.instructions = {{.opcode = Lua4Opcode::OP_PUSHINT, .s = 3},
                      {.opcode = Lua4Opcode::OP_SETGLOBAL, .u = 0},
                      {.opcode = Lua4Opcode::OP_GETGLOBAL, .u = 1},
                      {.opcode = Lua4Opcode::OP_CALL, .a = 0, .b = 0},
                      {}};
    auto results = vm.call_lua_function(host, f, {});
    ASSERT_FALSE(results);
    EXPECT_EQ(results.error().message(), "Global Missing not found");
    // Nothing is rolled back on failure: x was set before the failing call and keeps its 3. The
    // pointer is checked first because an unset global reads as null.
    ASSERT_NE(vm.get_global("x"), nullptr);
    EXPECT_EQ(*vm.get_global("x"), num_value(3));
}

TEST(Lua4VM, call_global_closure_runs_functions_the_main_chunk_defined) {
    Lua4VM vm = test_vm();
    TestHost host;
    // The chunk loaded inside run is released when it returns. The closure stored in x must keep
    // its prototype alive for the later call by name.
    auto main = run({lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(SETGLOBAL, 3), lua4_op_none(END)}, vm, host);
    ASSERT_TRUE(main) << main.error().full_text();
    const std::vector<Lua4Value> arguments = {str_value("first"), str_value("second"), str_value("third")};
    auto results = vm.call_global_closure(host, "x", arguments);
    ASSERT_TRUE(results) << results.error().full_text();
    // Three arguments reach a function of two parameters: "third" is dropped and the second is
    // returned.
    EXPECT_EQ(*results, std::vector<Lua4Value>{str_value("second")});

    auto missing = vm.call_global_closure(host, "nope", arguments);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "Global nope not found");
    ASSERT_NE(missing.error().as<Lua4VMError>(), nullptr);
    EXPECT_EQ(missing.error().as<Lua4VMError>()->name, "nope");
    // A call by name accepts script closures only. The host closure "Echo" is refused just like
    // the number "n", although a script's CALL instruction can call it.
    for (const char* not_closure : {"Echo", "n"}) {
        auto wrong = vm.call_global_closure(host, not_closure, arguments);
        ASSERT_FALSE(wrong);
        EXPECT_EQ(wrong.error().message(), "Expected value to be a Closure");
    }
}

TEST(Lua4VM, globals_are_replaced_and_read_back) {
    Lua4VM vm;
    EXPECT_EQ(vm.get_global("a"), nullptr);
    vm.set_global("a", num_value(1));
    // Replacing a global may also change its type, here from number to string.
    vm.set_global("a", str_value("two"));
    ASSERT_NE(vm.get_global("a"), nullptr);
    EXPECT_EQ(*vm.get_global("a"), str_value("two"));
}

TEST(Lua4VM, logs_a_trace_line_per_instruction_and_a_debug_line_per_host_call) {
    vosk_core::LogCapture capture;
    vosk_core::set_log_level("lua", spdlog::level::trace);
    auto results = run({lua4_op_u(GETGLOBAL, 2), lua4_op_s(PUSHINT, 1), lua4_op_u(PUSHSTRING, 4),
                        lua4_op_ab(CALL, 0, 1), lua4_op_none(END)});
    // The level is shared by the whole process, so it goes back to info before the first assertion
    // that could end the test early and leave tracing on for others.
    vosk_core::set_log_level("lua", spdlog::level::info);
    ASSERT_TRUE(results);
    // Instruction numbers in the trace start at 1: GETGLOBAL comes first as [001] and CALL, the
    // fourth instruction, as [004].
    EXPECT_EQ(capture.count("[001] OP_GETGLOBAL(2)", spdlog::level::trace), 1u);
    EXPECT_EQ(capture.count("[004] OP_CALL(0, 1)", spdlog::level::trace), 1u);
    EXPECT_EQ(capture.count(R"(Echo(Number(1.0), String("abc")) = [Number(1.0)])", spdlog::level::debug), 1u);

    // The second run happens at info level, where neither the trace lines nor the host call line
    // may appear.
    capture.clear();
    ASSERT_TRUE(run({lua4_op_u(GETGLOBAL, 2), lua4_op_ab(CALL, 0, 0), lua4_op_none(END)}));
    EXPECT_TRUE(capture.lines().empty());
}

} // namespace
} // namespace vosk_client::lua4
