/*
 * Walks a prototype's instructions without running them, tracking just the stack height, then does
 * the same for the prototypes nested in it. `run` first checks the operands of all instructions,
 * since later steps index by them without looking again, and then follows the paths from
 * instruction 0. `flow` records the height on entry to an instruction and queues it; `step` takes
 * a queued one and passes the resulting height to its successors through `flow`. `verify` gives
 * each prototype its own `Verifier` and hands its heights to the callback before descending.
 */
#include "src/scripting/lua4/lua4_verifier.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace vosk_client::lua4 {

namespace {

using vosk_core::Result;
using enum Lua4Opcode;

// Cannot be mistaken for a real height, because `flow` accepts none above `lua4_max_stack_depth`.
constexpr std::uint32_t unvisited = lua4_unreached;

class Verifier {
public:
    Verifier(const Lua4Function& function, std::size_t upvalues) : function_(function), upvalues_(upvalues) {}

    // The height before each instruction after a successful `run`; `lua4_unreached` where no path
    // leads.
    [[nodiscard]] const std::vector<std::uint32_t>& heights() const noexcept { return depths_; }

    Result<void> run() {
        const auto& code = function_.instructions;
        if (function_.num_parameters > lua4_max_stack_depth) {
            return std::unexpected(
                vosk_core::Error(fmt::format("Too many lua function parameters: {}", function_.num_parameters)));
        }
        // Every path then ends inside the code (the loader requires it too; a prototype built in
        // code may lack it).
        if (code.empty() || code.back().opcode != OP_END) {
            return std::unexpected(vosk_core::Error("Lua function does not end with OP_END"));
        }
        for (std::size_t pc = 0; pc < code.size(); ++pc) {
            VOSK_CHECK(check_operands(pc));
        }
        depths_.assign(code.size(), unvisited);
        // The parameters already lie on the stack when a call begins, so the walk starts at their
        // count.
        VOSK_CHECK(flow(0, 0, function_.num_parameters));
        // `flow` queues an instruction on its first visit only, so each is stepped at most once
        // and the walk ends even when the script loops.
        while (!pending_.empty()) {
            const std::size_t pc = pending_.back();
            pending_.pop_back();
            VOSK_CHECK(step(pc));
        }
        return {};
    }

private:
    Result<void> fail(std::size_t pc, std::string_view reason) const {
        return std::unexpected(vosk_core::Error(
            fmt::format("Invalid lua instruction {} at {}: {}", function_.instructions[pc], pc + 1, reason)));
    }

    // Index operands and jump targets, on every instruction whether reachable or not.
    Result<void> check_operands(std::size_t pc) const {
        const Lua4Instruction& in = function_.instructions[pc];
        // The size itself is excluded: with 3 constants, index 2 passes and 3 fails, though the
        // message prints 0..3.
        const auto below = [&](std::size_t index, std::size_t size, std::string_view what) -> Result<void> {
            if (index >= size) {
                return fail(pc, fmt::format("{} index outside 0..{}", what, size));
            }
            return {};
        };
        switch (in.opcode) {
        case OP_PUSHSTRING:
        case OP_GETGLOBAL:
        case OP_SETGLOBAL:
        case OP_GETDOTTED:
        case OP_PUSHSELF:
            return below(in.u, function_.constant_strings.size(), "string constant");
        case OP_PUSHNUM:
        case OP_PUSHNEGNUM:
            return below(in.u, function_.constant_numbers.size(), "number constant");
        case OP_CLOSURE:
            return below(in.a, function_.constant_functions.size(), "function");
        case OP_GETLOCAL:
        case OP_SETLOCAL:
            // Bounds the slot by the declared maximum; `step` compares it with the height actually
            // reached.
            return below(in.u, function_.max_stack_size, "local");
        case OP_PUSHUPVALUE:
            return below(in.u, upvalues_, "upvalue");
        case OP_PUSHNILJMP:
            return below(pc + 2, function_.instructions.size(), "jump target");
        default:
            break;
        }
        if (operand_kind(in.opcode) == Lua4OperandKind::S && in.opcode != OP_PUSHINT && in.opcode != OP_ADDI) {
            // Signed, so that a jump to before the start shows as negative instead of wrapping: at
            // pc 1 an operand of -3 gives -1 and is refused, while -2 gives 0, the first
            // instruction.
            const std::int64_t target = static_cast<std::int64_t>(pc) + 1 + in.s;
            if (target < 0 || static_cast<std::size_t>(target) >= function_.instructions.size()) {
                return fail(pc, "jump target outside the code");
            }
        }
        return {};
    }

    // Records the stack height on entry to `to`; a second path must agree.
    Result<void> flow(std::size_t from, std::size_t to, std::uint64_t depth) {
        // The height arrives in 64 bits so that a sum of operands cannot wrap to below the limit;
        // past this check it fits the 32-bit entry.
        if (depth > lua4_max_stack_depth) {
            return fail(from, "stack deeper than the limit");
        }
        // A loop whose head is entered at height 2 must jump back to it at height 2. A path that
        // agrees queues nothing more.
        if (depths_[to] == unvisited) {
            depths_[to] = static_cast<std::uint32_t>(depth);
            pending_.push_back(to);
        } else if (depths_[to] != depth) {
            return fail(from, "stack height differs between paths");
        }
        return {};
    }

    // Applies one instruction's effect to the height `flow` recorded before queueing it. `next`
    // needs no bounds check: the last instruction is OP_END, which has no successor.
    Result<void> step(std::size_t pc) {
        const Lua4Instruction& in = function_.instructions[pc];
        const std::uint64_t depth = depths_[pc];
        const std::size_t next = pc + 1;
        const std::size_t target = static_cast<std::size_t>(static_cast<std::int64_t>(next) + in.s);
        const auto needs = [&](std::uint64_t count) -> Result<void> {
            if (depth < count) {
                return fail(pc, "needs more values than the stack holds");
            }
            return {};
        };
        switch (in.opcode) {
        case OP_END:
            return {};
        case OP_RETURN:
            return needs(in.u);
        case OP_CALL:
            VOSK_CHECK(needs(std::uint64_t{in.a} + 1));
            // Slot a and everything above it give way to b results: with a = 2 and b = 1, a height
            // of 5 becomes 3.
            return flow(pc, next, std::uint64_t{in.a} + in.b);
        case OP_PUSHNIL:
            return flow(pc, next, depth + in.u);
        case OP_POP:
            // Popping more than the stack holds leaves it empty: height 2 with operand 5 gives 0,
            // where the unsigned difference would wrap.
            return flow(pc, next, depth > in.u ? depth - in.u : 0);
        case OP_GETLOCAL:
            VOSK_CHECK(needs(std::uint64_t{in.u} + 1));
            return flow(pc, next, depth + 1);
        case OP_PUSHINT:
        case OP_PUSHSTRING:
        case OP_PUSHNUM:
        case OP_PUSHNEGNUM:
        case OP_GETGLOBAL:
            return flow(pc, next, depth + 1);
        case OP_SETLOCAL:
            // One slot for the local and one for the value above it. With u = 1 the height must be
            // at least 3, and the local still exists after the pop.
            VOSK_CHECK(needs(std::uint64_t{in.u} + 2));
            return flow(pc, next, depth - 1);
        case OP_SETGLOBAL:
            VOSK_CHECK(needs(1));
            return flow(pc, next, depth - 1);
        case OP_JMPNE:
        case OP_JMPEQ:
        case OP_JMPLT:
        case OP_JMPLE:
        case OP_JMPGT:
        case OP_JMPGE:
            VOSK_CHECK(needs(2));
            VOSK_CHECK(flow(pc, target, depth - 2));
            return flow(pc, next, depth - 2);
        case OP_JMPT:
        case OP_JMPF:
            VOSK_CHECK(needs(1));
            VOSK_CHECK(flow(pc, target, depth - 1));
            return flow(pc, next, depth - 1);
        case OP_JMPONT:
        case OP_JMPONF:
            VOSK_CHECK(needs(1));
            // The tested value stays when the jump is taken and is popped otherwise: from height
            // 4, the target is entered at 4 and the next instruction at 3.
            VOSK_CHECK(flow(pc, target, depth));
            return flow(pc, next, depth - 1);
        case OP_JMP:
            return flow(pc, target, depth);
        case OP_PUSHNILJMP:
            // The instruction at pc + 1 is skipped, so it gets no height from here.
            return flow(pc, pc + 2, depth + 1);
        case OP_CLOSURE:
            VOSK_CHECK(needs(in.b));
            // The b captured values are replaced by one closure: height 5 with b = 2 becomes 4.
            // The check above keeps the subtraction from wrapping.
            return flow(pc, next, depth - in.b + 1);
        default:
            // Not executed: reaching it ends the call with an error.
            return {};
        }
    }

    const Lua4Function& function_;
    std::size_t upvalues_;
    std::vector<std::uint32_t> depths_;
    // Instructions whose height is known but whose successors have not been followed yet.
    std::vector<std::size_t> pending_;
};

Result<void> verify(const Lua4Function& function, std::size_t upvalues, const Lua4VerifiedPrototype& verified) {
    Verifier verifier(function, upvalues);
    VOSK_CHECK(verifier.run());
    if (verified) {
        // The heights belong to the local `verifier`, so a callback that wants them later must
        // copy them.
        verified(function, verifier.heights());
    }
    // The fewest captures over all closure instructions for each nested prototype: if one gives 3
    // values and another 1, the prototype may use upvalue 0 only, since either closure may be the
    // one called.
    std::vector<std::optional<std::size_t>> nested_upvalues(function.constant_functions.size());
    for (const Lua4Instruction& in : function.instructions) {
        if (in.opcode == OP_CLOSURE) {
            auto& count = nested_upvalues[in.a];
            count = std::min<std::size_t>(count.value_or(in.b), in.b);
        }
    }
    for (std::size_t i = 0; i < function.constant_functions.size(); ++i) {
        if (function.constant_functions[i] == nullptr) {
            return std::unexpected(vosk_core::Error(fmt::format("Lua function {} of {} missing", i, function.source)));
        }
        // A prototype that no closure instruction names counts as having no upvalues, so an
        // OP_PUSHUPVALUE in it is refused.
        VOSK_CHECK(verify(*function.constant_functions[i], nested_upvalues[i].value_or(0), verified));
    }
    return {};
}

} // namespace

Result<void> verify_lua_function(const Lua4Function& main) {
    // The empty callback makes `verify` skip the handover.
    return verify(main, 0, {});
}

Result<void> verify_lua_function(const Lua4Function& main, const Lua4VerifiedPrototype& verified) {
    return verify(main, 0, verified);
}

} // namespace vosk_client::lua4
