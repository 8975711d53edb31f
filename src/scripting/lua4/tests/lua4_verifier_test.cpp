/*
 * Checks which bytecode the verifier accepts and which error it reports for the rest. Most tests
 * write a small chunk with with_code and load it through Lua4Function::from_bytes, so verification
 * is seen as part of loading; the last one calls verify_lua_function directly on prototypes built
 * in memory. The cases depend on the fixed shape with_code gives the main function, above all its
 * one parameter, which puts the stack at height 1 before the first instruction.
 */
#include <gtest/gtest.h>

#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua4/lua4_verifier.hpp"
#include "testing/files/lua4_chunk_writer.hpp"

namespace vosk_client::lua4 {
namespace {

using namespace vosk_testing_files;
using namespace vosk_testing_files::lua4_op;

struct VerifierCase {
    const char* name;
    std::vector<std::uint32_t> code;
    const char* error; // null: loads
};

// Index 0 is the sole valid index for a string, number or nested function, and locals must be
// below the stack size of 4. Changing these sizes changes the ranges quoted in the expected
// messages. The nested function is a lone END unless a test passes its own code.
Lua4ChunkFunction with_code(std::vector<std::uint32_t> code,
                            std::vector<std::uint32_t> nested_code = {lua4_op_none(END)}) {
    Lua4ChunkFunction f{.num_parameters = 1, .max_stack_size = 4};
    f.strings = {"g"};
    f.numbers = {1.5};
    Lua4ChunkFunction nested;
    nested.code = std::move(nested_code);
    f.functions = {nested};
    f.code = std::move(code);
    return f;
}

TEST(Lua4Verifier, accepts_the_shapes_the_compiler_writes_and_rejects_the_rest) {
    const std::uint32_t end = lua4_op_none(END);
    // Jump offsets count from the following instruction: at index 0 of two instructions, JMP 1
    // aims at 2 and JMP -2 at -1, both outside. Ranges in messages exclude their upper end, so
    // 0..1 allows just 0, and 0..0 allows nothing. Operands are checked even in code no path
    // reaches, while stack height is followed along reachable paths.
    const VerifierCase cases[] = {
        // `x = a < b` and `a and b`: paths meet with the same height.
        {"comparison to value",
         {lua4_op_u(GETLOCAL, 0), lua4_op_s(PUSHINT, 2), lua4_op_s(JMPLT, 1), lua4_op_none(PUSHNILJMP),
          lua4_op_s(PUSHINT, 1), lua4_op_u(SETGLOBAL, 0), end},
         nullptr},
        {"and",
         {lua4_op_u(GETLOCAL, 0), lua4_op_s(JMPONF, 1), lua4_op_u(GETGLOBAL, 0), lua4_op_u(RETURN, 1), end},
         nullptr},
        {"closure with upvalues",
         {lua4_op_u(GETLOCAL, 0), lua4_op_u(PUSHNIL, 1), lua4_op_ab(CLOSURE, 0, 2), end},
         nullptr},
        {"literal result count of a call",
         {lua4_op_u(GETGLOBAL, 0), lua4_op_ab(CALL, 1, 255), lua4_op_ab(CALL, 1, 0), end},
         nullptr},
        {"loop back to the same height", {lua4_op_u(GETLOCAL, 0), lua4_op_s(JMPT, -2), end}, nullptr},
        {"unreachable code is not depth checked", {lua4_op_u(RETURN, 0), lua4_op_u(SETGLOBAL, 0), end}, nullptr},
        {"code after an unimplemented opcode is not reached", {lua4_op_none(ADD), lua4_op_u(POP, 9), end}, nullptr},
        {"pop below empty is allowed", {lua4_op_u(POP, 5), end}, nullptr},

        {"jump past the end", {lua4_op_s(JMP, 1), end}, "jump target outside the code"},
        {"jump before the start", {lua4_op_s(JMP, -2), end}, "jump target outside the code"},
        {"unreached jump is still checked",
         {lua4_op_u(RETURN, 0), lua4_op_s(JMPF, 100), end},
         "jump target outside the code"},
        {"loop jump outside", {lua4_op_s(FORLOOP, -5), end}, "jump target outside the code"},
        {"skip past the end", {lua4_op_none(PUSHNILJMP), end}, "jump target index outside 0..2"},
        {"string constant", {lua4_op_u(PUSHSTRING, 1), end}, "string constant index outside 0..1"},
        {"global name", {lua4_op_u(GETGLOBAL, 7), end}, "string constant index outside 0..1"},
        {"number constant", {lua4_op_u(PUSHNEGNUM, 1), end}, "number constant index outside 0..1"},
        {"prototype", {lua4_op_ab(CLOSURE, 1, 0), end}, "function index outside 0..1"},
        {"local above stack size", {lua4_op_u(GETLOCAL, 4), end}, "local index outside 0..4"},
        {"local above height", {lua4_op_u(GETLOCAL, 1), end}, "needs more values than the stack holds"},
        {"set local at height",
         {lua4_op_s(PUSHINT, 0), lua4_op_u(SETLOCAL, 1), end},
         "needs more values than the stack holds"},
        {"set global on empty",
         {lua4_op_u(POP, 1), lua4_op_u(SETGLOBAL, 0), end},
         "needs more values than the stack holds"},
        {"return above height", {lua4_op_u(RETURN, 2), end}, "needs more values than the stack holds"},
        {"call without function", {lua4_op_ab(CALL, 1, 0), end}, "needs more values than the stack holds"},
        {"closure takes too many", {lua4_op_ab(CLOSURE, 0, 2), end}, "needs more values than the stack holds"},
        {"compare needs two", {lua4_op_s(JMPEQ, 0), end}, "needs more values than the stack holds"},
        {"heights differ", {lua4_op_u(GETLOCAL, 0), lua4_op_s(JMPONT, 0), end}, "stack height differs between paths"},
        {"stack too deep", {lua4_op_u(PUSHNIL, 1024), end}, "stack deeper than the limit"},
        {"upvalue of main", {lua4_op_u(PUSHUPVALUE, 0), end}, "upvalue index outside 0..0"},
    };
    for (const VerifierCase& c : cases) {
        auto loaded = Lua4Function::from_bytes(write_lua4_chunk(with_code(c.code)));
        if (c.error == nullptr) {
            // The streamed text is evaluated only when the expectation fails, so error() is not
            // read from a chunk that loaded.
            EXPECT_TRUE(loaded) << c.name << ": " << loaded.error().full_text();
        } else {
            ASSERT_FALSE(loaded) << c.name;
            // A substring is compared, which leaves the instruction name and position in front of
            // it unchecked here.
            EXPECT_NE(loaded.error().message().find(c.error), std::string::npos)
                << c.name << ": " << loaded.error().message();
        }
    }
}

TEST(Lua4Verifier, bounds_upvalue_indexes_by_what_the_closures_give) {
    // The nested function reads upvalue 1, so every closure of it must give it two.
    const std::vector<std::uint32_t> nested = {lua4_op_u(PUSHUPVALUE, 1), lua4_op_none(END)};
    // The nested code is copied into each chunk, so the lambda can be called repeatedly.
    const auto load = [&](std::vector<std::uint32_t> code) {
        return Lua4Function::from_bytes(write_lua4_chunk(with_code(std::move(code), nested)));
    };
    EXPECT_TRUE(load({lua4_op_u(GETLOCAL, 0), lua4_op_u(GETLOCAL, 0), lua4_op_ab(CLOSURE, 0, 2), lua4_op_none(END)}));
    // One closure gives a single upvalue, taken from the parameter so that the stack check passes,
    // and index 1 is out of range. With no closure at all the bound is zero: the nested code is
    // checked even though nothing creates it.
    for (const auto& code : {std::vector<std::uint32_t>{lua4_op_ab(CLOSURE, 0, 1), lua4_op_none(END)},
                             std::vector<std::uint32_t>{lua4_op_none(END)}}) {
        auto loaded = load(code);
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().message().find("upvalue index outside"), std::string::npos);
    }
}

TEST(Lua4Verifier, names_the_instruction_and_its_position) {
    auto loaded = Lua4Function::from_bytes(
        write_lua4_chunk(with_code({lua4_op_s(PUSHINT, 1), lua4_op_s(JMP, 5), lua4_op_none(END)})));
    ASSERT_FALSE(loaded);
    // Positions in messages count from 1, so the jump at index 1 is reported at 2. Its target is 1
    // + 1 + 5 = 7, in a function of three instructions.
    EXPECT_EQ(loaded.error().message(), "Invalid lua instruction OP_JMP(5) at 2: jump target outside the code");
}

TEST(Lua4Verifier, rejects_more_parameters_than_the_stack_limit) {
    Lua4ChunkFunction f = with_code({lua4_op_none(END)});
    // One above the limit of 1024, the smallest count that must be refused.
    f.num_parameters = static_cast<std::uint32_t>(lua4_max_stack_depth + 1);
    auto loaded = Lua4Function::from_bytes(write_lua4_chunk(f));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "Too many lua function parameters: 1025");
}

// The loader refuses these before the verifier sees them; a prototype built in code reaches it as it
// is, and a path running off the end of the code or a missing nested function must be an error.
TEST(Lua4Verifier, rejects_prototypes_built_in_code_without_an_end_or_a_nested_function) {
    using enum Lua4Opcode;
    // The first has no instructions, the second has stack room but nothing after its push, and the
    // third has valid code, since a default instruction is END, next to a null nested function.
    Lua4Function no_code;
    Lua4Function runs_off;
    runs_off.max_stack_size = 2;
    runs_off.instructions = {{.opcode = OP_PUSHINT, .s = 1}};
    Lua4Function missing_nested;
    missing_nested.instructions = {{}};
    missing_nested.constant_functions = {nullptr};
    for (const Lua4Function* f : {&no_code, &runs_off, &missing_nested}) {
        EXPECT_FALSE(verify_lua_function(*f));
    }
}

} // namespace
} // namespace vosk_client::lua4
