/*
 * Translates a stack-machine prototype into register instructions, using the verifier's stack
 * heights to give each stack slot a fixed register. One pass sizes the frame and marks jump
 * targets, a second emits and fuses instructions, and the result is then rewritten in place: run
 * costs, operand offsets and last the relative jump distances, which need every instruction's
 * final position. For a tree of prototypes the programs are gathered during verification and
 * attached only once all of it has passed; a tree built in code is copied first, so the caller's
 * object stays as it was.
 */
#include "src/scripting/lua4/lua4_program.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "src/scripting/lua4/lua4_verifier.hpp"

namespace vosk_client::lua4 {

namespace {

using enum Lua4Opcode;
using Op = Lua4ProgramOp;

// Opcodes that jump by S (PUSHINT and ADDI carry a number instead).
bool jumps(const Lua4Instruction& in) {
    return operand_kind(in.opcode) == Lua4OperandKind::S && in.opcode != OP_PUSHINT && in.opcode != OP_ADDI;
}

// The comparison for a two-value jump, with its operands swapped when `swap` comes back true.
std::optional<Op> comparison(Lua4Opcode opcode, bool& swap) {
    // There is no greater-than operation: x > y becomes y < x, and x >= y becomes y <= x. Swapping
    // the operands, unlike negating the opposite test, keeps a comparison with NaN false.
    swap = opcode == OP_JMPGT || opcode == OP_JMPGE;
    switch (opcode) {
    case OP_JMPEQ:
        return Op::Equal;
    case OP_JMPNE:
        return Op::NotEqual;
    case OP_JMPLT:
    case OP_JMPGT:
        return Op::Less;
    case OP_JMPLE:
    case OP_JMPGE:
        return Op::LessEqual;
    default:
        return std::nullopt;
    }
}

// The most that one emitted instruction adds to its run: three fused instructions and a store.
constexpr std::size_t longest_step = 4;

// Serves one prototype and one call of run(), which moves the finished program out. It keeps
// references to the function and the heights, so both must outlive it.
class Compiler {
public:
    Compiler(const Lua4Function& function, std::span<const std::uint32_t> heights)
        : function_(function), heights_(heights), code_(function.instructions), targets_(code_.size() + 1, false),
          starts_(code_.size() + 1, 0) {}

    std::shared_ptr<const Lua4Program> run() {
        // The parameters occupy the first registers even when the code never raises the stack that
        // far.
        program_.frame_size = function_.num_parameters;
        for (std::size_t pc = 0; pc < code_.size(); ++pc) {
            if (heights_[pc] != lua4_unreached) {
                // The height is also the index of the register a push at pc would fill, hence the
                // extra one: a push at height 3 writes register 3 and needs a frame of 4. The
                // unreached marker is no height and must not get in here.
                program_.frame_size = std::max(program_.frame_size, heights_[pc] + 1);
            }
            if (jumps(code_[pc])) {
                // Distances count from the instruction after the jump: s = -3 at pc 10 marks 8.
                // All targets must be known before the emitting pass, since a backward jump
                // further on can forbid a fusion here.
                targets_[static_cast<std::size_t>(static_cast<std::int64_t>(pc) + 1 + code_[pc].s)] = true;
            } else if (code_[pc].opcode == OP_PUSHNILJMP) {
                targets_[pc + 2] = true;
            }
        }
        // What the run so far costs: before it could outgrow its field, a charge ends it.
        std::size_t run = 0;
        for (std::size_t pc = 0; pc < code_.size();) {
            // With a run of 251 the longest step still fits in 255; at 252 the charge goes in
            // first. The start of pc is recorded after it, so a jump to pc lands behind the
            // charge.
            if (run + longest_step > std::numeric_limits<std::uint8_t>::max()) {
                add(Op::Charge, 0, 0);
                run = 0;
            }
            starts_[pc] = static_cast<std::uint32_t>(program_.code.size());
            const std::size_t used = emit(pc);
            // Resizing also fills the entry of a charge added just before, which thus shares this
            // origin.
            program_.origins.resize(program_.code.size(), static_cast<std::uint32_t>(pc));
            // Each call of emit adds exactly one instruction, so the last one is what it made.
            const Lua4ProgramInstruction& emitted = program_.code.back();
            run = lua4_ends_run(emitted.op) ? 0 : run + emitted.cost + emitted.cost_after;
            pc += used;
        }
        set_run_costs();
        for (Lua4ProgramInstruction& in : program_.code) {
            to_offsets(in);
            in.handler = lua4_plain_loop_handler(in.op);
        }
        for (std::size_t i = 0; i < program_.code.size(); ++i) {
            Lua4ProgramInstruction& in = program_.code[i];
            // Relies on the jumps standing together in the enumeration from Equal to PushNilJump;
            // a jump operation placed outside this range would keep an original index in c. A jump
            // at position 7 whose target starts at 4 gets -3, stored wrapped in the unsigned
            // field.
            if (in.op >= Op::Equal && in.op <= Op::PushNilJump) {
                in.c =
                    static_cast<std::uint32_t>(static_cast<std::int64_t>(starts_[in.c]) - static_cast<std::int64_t>(i));
            }
        }
        return std::make_shared<const Lua4Program>(std::move(program_));
    }

private:
    // Whether instructions pc .. pc + count - 1 exist and none but the first is entered by a jump.
    bool fusable(std::size_t pc, std::size_t count) const {
        if (pc + count > code_.size()) {
            return false;
        }
        // Only the first instruction of a fused group gets an entry in starts_, so a jump to one
        // of the others would have no position to go to.
        for (std::size_t i = pc + 1; i < pc + count; ++i) {
            if (targets_[i] || heights_[i] == lua4_unreached) {
                return false;
            }
        }
        return true;
    }

    std::uint32_t constant(Lua4Value value) {
        program_.constants.push_back(std::move(value));
        return static_cast<std::uint32_t>(program_.constants.size() - 1) | lua4_constant_operand;
    }

    std::uint32_t name(std::uint32_t index) {
        program_.names.push_back(Lua4String::pinned(function_.constant_strings[index]));
        return static_cast<std::uint32_t>(program_.names.size() - 1);
    }

    // The operand a push reads (a register or a constant), if the instruction is a plain push.
    std::optional<std::uint32_t> pushed(const Lua4Instruction& in) {
        // Reading a constant push also appends the constant to the program, so this is called once
        // per push and only where a result will be used.
        switch (in.opcode) {
        case OP_GETLOCAL:
            return in.u;
        case OP_PUSHINT:
            return constant(Lua4Value::number(in.s));
        case OP_PUSHSTRING:
            return constant(Lua4Value::String{Lua4String::pinned(function_.constant_strings[in.u])});
        case OP_PUSHNUM:
            return constant(Lua4Value::number(function_.constant_numbers[in.u]));
        case OP_PUSHNEGNUM:
            // The negation is done here, once, and leaves an ordinary constant.
            return constant(Lua4Value::number(-function_.constant_numbers[in.u]));
        default:
            return std::nullopt;
        }
    }

    void add(Op op, std::size_t cost, std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
        program_.code.push_back({op, static_cast<std::uint8_t>(cost), 0, 0, a, b, c});
    }

    // A global read fused with the store after it: the store is charged once the read succeeds.
    void add_global_read(Op op, std::uint32_t a, std::uint32_t b) { program_.code.push_back({op, 1, 1, 0, a, b, 0}); }

    // Turns the operands that name one value from indices into offsets.
    static void to_offsets(Lua4ProgramInstruction& in) {
        // The marker bit is taken off before scaling and put back after, so that it still tells a
        // constant from a register.
        const auto offset = [](std::uint32_t& operand) {
            operand = lua4_value_offset(operand & ~lua4_constant_operand) | (operand & lua4_constant_operand);
        };
        switch (in.op) {
        case Op::Move:
        case Op::Load:
        case Op::Equal:
        case Op::NotEqual:
        case Op::Less:
        case Op::LessEqual:
            offset(in.a);
            offset(in.b);
            return;
        case Op::Push2:
            offset(in.a);
            offset(in.b);
            offset(in.c);
            return;
        case Op::GetGlobal:
        case Op::JumpIfNil:
        case Op::JumpIfNotNil:
        case Op::PushNilJump:
            // Only a names a value here: b of a global read is an index into the names, and c of a
            // jump is its target.
            offset(in.a);
            return;
        case Op::SetGlobal:
            offset(in.b);
            return;
        default:
            return;
        }
    }

    // What each instruction's run costs, from the last one back.
    void set_run_costs() {
        std::size_t next = 0;
        // A Push2 (2), a global read with its store (1 + 1) and a jump (1) get 5, 3 and 1. The
        // sums fit the field because run() has already split longer runs with charges.
        for (std::size_t i = program_.code.size(); i-- > 0;) {
            Lua4ProgramInstruction& in = program_.code[i];
            const std::size_t cost = lua4_ends_run(in.op) ? in.cost : in.cost + in.cost_after + next;
            in.run_cost = static_cast<std::uint8_t>(cost);
            next = cost;
        }
    }

    // Jump target of instruction pc, as an original index (mapped at the end).
    std::uint32_t target(std::size_t pc) const {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(pc) + 1 + code_[pc].s);
    }

    // A register write from `source`: a move or a constant load.
    void copy_to(std::uint32_t to, std::uint32_t source, std::size_t cost) {
        // Load can only read a constant, so its operand goes without the marker bit.
        if ((source & lua4_constant_operand) != 0) {
            add(Op::Load, cost, to, source & ~lua4_constant_operand);
        } else {
            add(Op::Move, cost, to, source);
        }
    }

    std::size_t emit(std::size_t pc);
    std::size_t emit_push(std::size_t pc, std::uint32_t source);
    std::size_t emit_test(std::size_t pc, std::uint32_t x, std::uint32_t y, std::size_t cost);

    const Lua4Function& function_;
    std::span<const std::uint32_t> heights_;
    // Must stay declared before targets_ and starts_: members are initialized in this order, and
    // those two take their sizes from it.
    const std::vector<Lua4Instruction>& code_;
    std::vector<bool> targets_;
    // Maps an original index to its position in the emitted code.
    std::vector<std::uint32_t> starts_;
    Lua4Program program_;
};

// A jump on x and y (a one-value test when y is unused) at pc, standing for `cost` instructions.
std::size_t Compiler::emit_test(std::size_t pc, std::uint32_t x, std::uint32_t y, std::size_t cost) {
    // Here pc is the jump itself, not the first push fused into it, because the target is counted
    // from it. The caller adds the pushes to the returned count.
    const Lua4Instruction& in = code_[pc];
    bool swap = false;
    if (const auto op = comparison(in.opcode, swap)) {
        add(*op, cost, swap ? y : x, swap ? x : y, target(pc));
    } else {
        add(in.opcode == OP_JMPT ? Op::JumpIfNotNil : Op::JumpIfNil, cost, y, 0, target(pc));
    }
    return 1;
}

// Emits the push at pc together with what follows it, where possible, and returns how many
// original instructions that used up. A fused value mostly skips its stack register h, which then
// keeps its old content; that is fine because the instruction consuming the value also lowers the
// stack below it.
std::size_t Compiler::emit_push(std::size_t pc, std::uint32_t source) {
    const std::uint32_t h = heights_[pc];
    // JMPONT and JMPONF do not count as tests here: they can leave the value on the stack, so it
    // has to be written to its register first.
    const auto is_test = [&](std::size_t at, bool two_values) {
        bool swap = false;
        const Lua4Opcode op = code_[at].opcode;
        return two_values ? comparison(op, swap).has_value() : (op == OP_JMPT || op == OP_JMPF);
    };
    if (fusable(pc, 2)) {
        const Lua4Instruction& next = code_[pc + 1];
        if (next.opcode == OP_SETLOCAL) {
            copy_to(next.u, source, 2);
            return 2;
        }
        // The first operand is already on the stack in h - 1, and the pushed one is read from its
        // source.
        if (is_test(pc + 1, true) && h >= 1) {
            return 1 + emit_test(pc + 1, h - 1, source, 2);
        }
        if (is_test(pc + 1, false)) {
            return 1 + emit_test(pc + 1, 0, source, 2);
        }
        // Has to come before the plain pair of pushes below, which would take both pushes and
        // leave the comparison on its own. GETLOCAL 0, GETLOCAL 1, JMPLT becomes one Less on
        // registers 0 and 1 with cost 3.
        if (fusable(pc, 3) && is_test(pc + 2, true)) {
            if (const auto second = pushed(next)) {
                // The second push may copy the slot the first one fills.
                return 2 + emit_test(pc + 2, source, *second == h ? source : *second, 3);
            }
        }
        // A local pushed to be returned alone is returned from where it is.
        if (next.opcode == OP_RETURN && next.u == h && (source & lua4_constant_operand) == 0) {
            // The returned range starts at h, so it holds just the pushed value. A constant cannot
            // take this path, since Return names registers.
            add(Op::Return, 2, source, source + 1);
            return 2;
        }
        if (const auto second = pushed(next)) {
            add(Op::Push2, 2, h, source, *second == h ? source : *second);
            return 2;
        }
    }
    copy_to(h, source, 1);
    return 1;
}

// Returns how many original instructions the emitted one stands for, so that run() can step over
// them.
std::size_t Compiler::emit(std::size_t pc) {
    const Lua4Instruction& in = code_[pc];
    const std::uint32_t h = heights_[pc];
    if (h == lua4_unreached) {
        // Unreached code still gets its own instruction, so every original index stays covered by
        // the program and its origins.
        add(Op::Fail, 1, 0, static_cast<std::uint32_t>(pc), 1);
        return 1;
    }
    if (const auto source = pushed(in)) {
        return emit_push(pc, *source);
    }
    switch (in.opcode) {
    case OP_END:
        add(Op::Return, 1, 0, h);
        return 1;
    case OP_RETURN:
        add(Op::Return, 1, in.u, h);
        return 1;
    case OP_CALL:
        // A call whose one result is stored into a local at once.
        if (in.b == 1 && fusable(pc, 2) && code_[pc + 1].opcode == OP_SETLOCAL) {
            // Here c is the local's register, not a jump target, and run() leaves it alone because
            // CallInto lies outside the range of jumps.
            program_.code.push_back({Op::CallInto, 1, 1, 0, in.a, h, code_[pc + 1].u});
            return 2;
        }
        add(Op::Call, 1, in.a, h, in.b);
        return 1;
    case OP_PUSHNIL:
        add(Op::PushNil, 1, h, in.u);
        return 1;
    case OP_POP:
        // The heights after the pop already leave the dropped values out, so only the budget
        // charge remains.
        add(Op::Nop, 1, 0);
        return 1;
    case OP_GETGLOBAL:
        if (fusable(pc, 2) && code_[pc + 1].opcode == OP_SETLOCAL) {
            add_global_read(Op::GetGlobal, code_[pc + 1].u, name(in.u));
            return 2;
        }
        if (fusable(pc, 2) && code_[pc + 1].opcode == OP_SETGLOBAL) {
            // Named in a step of its own, since the order in which call arguments are evaluated is
            // not fixed: the read's name is added before the store's.
            const std::uint32_t from = name(in.u);
            add_global_read(Op::CopyGlobal, name(code_[pc + 1].u), from);
            return 2;
        }
        add(Op::GetGlobal, 1, h, name(in.u));
        return 1;
    case OP_SETLOCAL:
        add(Op::Move, 1, in.u, h - 1);
        return 1;
    case OP_SETGLOBAL:
        add(Op::SetGlobal, 1, name(in.u), h - 1);
        return 1;
    case OP_JMPT:
    case OP_JMPF:
        return emit_test(pc, 0, h - 1, 1);
    case OP_JMPONT:
        // Whether the value stays on the stack or is dropped, its register does not change; the
        // heights at the target and at the next instruction settle whether it still counts.
        add(Op::JumpIfNotNil, 1, h - 1, 0, target(pc));
        return 1;
    case OP_JMPONF:
        add(Op::JumpIfNil, 1, h - 1, 0, target(pc));
        return 1;
    case OP_JMP:
        add(Op::Jump, 1, 0, 0, target(pc));
        return 1;
    case OP_PUSHNILJMP:
        // Skips exactly one original instruction, matching the target that run() marked for it.
        add(Op::PushNilJump, 1, h, 0, static_cast<std::uint32_t>(pc + 2));
        return 1;
    case OP_CLOSURE:
        // The closure replaces the captured values: with h = 5 and two of them, it reads registers
        // 3 and 4 and is written to 3.
        add(Op::Closure, 1, h - in.b, in.b, in.a);
        return 1;
    default:
        if (bool swap = false; comparison(in.opcode, swap)) {
            return emit_test(pc, h - 2, h - 1, 1);
        }
        // An opcode without a register form does not stop the compilation; the call ends only if
        // it gets this far.
        add(Op::Fail, 1, 0, static_cast<std::uint32_t>(pc));
        return 1;
    }
}

} // namespace

// Both the splitting in run() and the summing in set_run_costs ask this, and they must agree or a
// sum could outgrow its field. An operation not listed ends its run, so a new one that simply
// falls through to the next has to be added here.
bool lua4_ends_run(Lua4ProgramOp op) noexcept {
    switch (op) {
    case Op::Nop:
    case Op::Move:
    case Op::Load:
    case Op::Push2:
    case Op::PushNil:
    case Op::GetGlobal:
    case Op::SetGlobal:
    case Op::CopyGlobal:
        return false;
    default:
        return true;
    }
}

std::shared_ptr<const Lua4Program> compile_lua4_program(const Lua4Function& function,
                                                        std::span<const std::uint32_t> heights) {
    return Compiler(function, heights).run();
}

namespace {

std::shared_ptr<Lua4Function> copy_tree(const Lua4Function& function) {
    // The plain copy still shares its nested prototypes with the original, so each is replaced by
    // a copy of its own. The program is dropped because the copy is to be verified and compiled
    // afresh.
    auto copy = std::make_shared<Lua4Function>(function);
    copy->program = nullptr;
    for (auto& nested : copy->constant_functions) {
        if (nested != nullptr) {
            nested = copy_tree(*nested);
        }
    }
    return copy;
}

} // namespace

vosk_core::Result<void> attach_lua4_programs(const Lua4Function& main) {
    // Every prototype of the tree was made by the caller and is not yet shared, so it may still be
    // given its register form.
    std::vector<std::pair<Lua4Function*, std::shared_ptr<const Lua4Program>>> programs;
    // Programs are kept aside until the whole tree has passed, so an error in a late prototype
    // leaves the earlier ones without a program.
    VOSK_CHECK(verify_lua_function(main, [&](const Lua4Function& f, std::span<const std::uint32_t> heights) {
        programs.emplace_back(const_cast<Lua4Function*>(&f), compile_lua4_program(f, heights));
    }));
    for (auto& [function, program] : programs) {
        function->program = std::move(program);
    }
    return {};
}

vosk_core::Result<std::shared_ptr<const Lua4Function>> lua4_verified_copy(const Lua4Function& function) {
    // The cast in attach_lua4_programs is valid for this tree, because copy_tree creates every
    // prototype as a non-const object.
    std::shared_ptr<Lua4Function> copy = copy_tree(function);
    VOSK_CHECK(attach_lua4_programs(*copy));
    return copy;
}

} // namespace vosk_client::lua4
