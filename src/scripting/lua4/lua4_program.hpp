#pragma once

// A verified prototype rewritten for the fast interpreter. The verifier fixes the stack height
// before every instruction, so each stack slot is a register of the call frame and each
// instruction names its registers; common sequences that no jump enters in the middle (a push
// followed by a store into a local, one or two pushes followed by a comparison, a global read
// followed by a store, two pushes, a push of a local that is then returned) become one instruction that still charges
// the budget for every original one. Slots above the live height keep stale values until they are written again.
// Each instruction also carries what the run of straight-line instructions from it to the next jump, call or return
// costs, so that the interpreter may charge a whole run at once while the budget holds it.
// Immutable once made; shared like its prototype.

#include <cstdint>
#include <span>
#include <vector>

#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua4/lua4_string.hpp"
#include "src/scripting/lua4/lua4_value.hpp"

namespace vosk_client::lua4 {

// Operands marked with this bit name a constant, others a register.
inline constexpr std::uint32_t lua4_constant_operand = 0x80000000u;

// The register and constant operands of the straight-line copies (Move, Load, Push2, GetGlobal,
// SetGlobal), the comparisons, the tests and PushNilJump are byte offsets of their values
// (`lua4_value_offset`), so that the interpreter adds them to the registers or constants without
// scaling them; the other instructions name registers and constants by index.
[[nodiscard]] constexpr std::uint32_t lua4_value_offset(std::uint32_t index) noexcept {
    return index * static_cast<std::uint32_t>(sizeof(Lua4Value));
}

enum class Lua4ProgramOp : std::uint8_t;

// Whether an instruction ends a run: the next one runs from elsewhere or is charged apart.
[[nodiscard]] bool lua4_ends_run(Lua4ProgramOp op) noexcept;

enum class Lua4ProgramOp : std::uint8_t {
    Nop,        // only charged
    Move,       // R[a] = R[b]
    Load,       // R[a] = K[b]
    Push2,      // R[a] = RK[b], R[a + 1] = RK[c]
    PushNil,    // R[a .. a + b) = nil
    GetGlobal,  // R[a] = global names[b]
    SetGlobal,  // global names[a] = R[b]
    CopyGlobal, // global names[a] = global names[b]
    // The jumps go c instructions on (a signed offset from the jump itself).
    Equal,        // jump by c when RK[a] == RK[b]
    NotEqual,     // jump by c when RK[a] != RK[b]
    Less,         // jump by c when RK[a] < RK[b]
    LessEqual,    // jump by c when RK[a] <= RK[b]
    JumpIfNil,    // jump by c when RK[a] is nil
    JumpIfNotNil, // jump by c when RK[a] is not nil
    Jump,         // jump by c
    PushNilJump,  // R[a] = nil, jump by c
    Call,         // calls R[a] with R[a + 1 .. b), c results to R[a ..]
    CallInto,     // calls R[a] with R[a + 1 .. b), its first result to R[c]
    Closure,      // R[a] = closure of prototype c over R[a .. a + b)
    Return,       // returns R[a .. b)
    Charge,       // nothing: ends a run whose charge would not fit its field
    Fail,         // ends the call: instruction b of the prototype is not run, or is never reached (c = 1)
};

struct Lua4ProgramInstruction {
    Lua4ProgramOp op = Lua4ProgramOp::Fail;
    // The original instructions this one stands for: `cost` charged before it runs and
    // `cost_after` after the global read or call it starts with, which may fail or spend budget
    // first.
    std::uint8_t cost = 1;
    std::uint8_t cost_after = 0;
    // Of the run from this instruction on: the costs of the straight-line instructions and
    // `cost` of the instruction that ends it (a jump, call, return, closure or charge), whose
    // own further charges (a call's `cost_after`, a closure's upvalues) come when it runs.
    std::uint8_t run_cost = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    // Where the interpreter's plain loop goes for `op` (`lua4_plain_loop_handler`): it jumps
    // there without looking the operation up.
    const void* handler = nullptr;
};

// The address of the plain loop's step for `op`; defined with the loop (lua4_interpreter.cpp).
[[nodiscard]] const void* lua4_plain_loop_handler(Lua4ProgramOp op) noexcept;

struct Lua4Program {
    std::vector<Lua4ProgramInstruction> code;
    // For each instruction of `code`, the index of the first original instruction it stands for
    // (the others follow it), which the trace log names.
    std::vector<std::uint32_t> origins;
    std::vector<Lua4Value> constants;
    std::vector<Lua4String> names;
    // Registers the frame needs: the greatest stack height, at least the parameters.
    std::uint32_t frame_size = 0;
};

// `heights` are the verifier's: the stack height before each instruction.
[[nodiscard]] std::shared_ptr<const Lua4Program> compile_lua4_program(const Lua4Function& function,
                                                                      std::span<const std::uint32_t> heights);

// Verifies a tree of prototypes that the caller has just made and shares with no one, and gives
// each its register form; on failure none has one.
[[nodiscard]] vosk_core::Result<void> attach_lua4_programs(const Lua4Function& main);

// A copy of a prototype tree built in code, verified and given its register forms as
// `Lua4Function::from_bytes` gives a loaded one.
[[nodiscard]] vosk_core::Result<std::shared_ptr<const Lua4Function>> lua4_verified_copy(const Lua4Function& function);

} // namespace vosk_client::lua4
