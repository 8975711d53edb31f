// The reference interpreter: the original stack instructions one at a time, each pushing and
// popping a value stack of its own call frame, every operand checked as it is used. Tests and the
// fuzz target hold the interpreter against it; the client never runs it.

#include "src/scripting/lua4/lua4_reference_interpreter.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "src/scripting/lua4/lua4_interpreter.hpp"
#include "src/scripting/lua4/lua4_verifier.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client::lua4 {

namespace {

using enum Lua4Opcode;
using Results = std::expected<std::vector<Lua4Value>, Lua4VMError>;

// One activation of one prototype: run() loads the arguments as the first stack slots, then steps
// through execute() until an instruction sets done_ or a step returns an error. A script call
// builds a nested Frame that shares the globals, host, log and budget by reference and has its own
// stack_ and pc_. An object serves a single run, since nothing resets pc_ or done_.
class Frame {
public:
    Frame(Lua4Globals& globals, Lua4VMHostClosures& host, Lua4CallBudget& budget, const Lua4Function& function,
          spdlog::logger& log)
        : globals_(globals), host_(host), budget_(budget), function_(function), log_(log) {}

    Results run(std::span<Lua4Value> arguments);

private:
    using Step = std::expected<void, Lua4VMError>;

    // Takes a cost beyond the one unit run() takes per instruction. With 3 units left and a cost
    // of 5 the budget drops to 0 and the call fails; with exactly 5 left it succeeds, and the next
    // instruction fails in run().
    Step charge(std::uint64_t instructions) {
        if (instructions > budget_.instructions_left) {
            budget_.instructions_left = 0;
            return std::unexpected(Lua4VMError{Lua4VMError::Kind::InstructionLimit, {}, {}});
        }
        budget_.instructions_left -= instructions;
        return {};
    }

    // The value may be a slot of stack_ itself, as in OP_GETLOCAL; push_back allows that even when
    // it reallocates.
    Step push_copy(const Lua4Value& value) {
        stack_.push_back(value);
        return {};
    }

    std::expected<Lua4Value, Lua4VMError> pop() {
        if (stack_.empty()) {
            return std::unexpected(Lua4VMError::missing_stack_value());
        }
        Lua4Value top = std::move(stack_.back());
        stack_.pop_back();
        return top;
    }

    // Room for `count` more values, within the limit the verifier enforces.
    Step grow(const Lua4Instruction& in, std::uint64_t count) const {
        // Bounding `count` alone first keeps the sum from wrapping. Nothing is reserved here; the
        // caller resizes afterwards.
        if (count > lua4_max_stack_depth || stack_.size() + count > lua4_max_stack_depth) {
            return std::unexpected(Lua4VMError::invalid_operand(in));
        }
        return {};
    }

    // run() has already advanced pc_, so the offset counts from the instruction after the jump: a
    // jump at index 4 with offset -3 goes to 5 - 3 = 2. A target equal to the code size is refused
    // too.
    Step jump(const Lua4Instruction& in, std::int64_t offset) {
        const std::int64_t target = static_cast<std::int64_t>(pc_) + offset;
        if (target < 0 || static_cast<std::size_t>(target) >= function_.instructions.size()) {
            return std::unexpected(Lua4VMError::invalid_operand(in));
        }
        pc_ = static_cast<std::size_t>(target);
        return {};
    }

    // Null for an index out of range, which callers turn into an invalid operand. The pointer
    // refers into the prototype, not to a copy.
    const std::string* string_constant(std::uint32_t index) const {
        return index < function_.constant_strings.size() ? &function_.constant_strings[index] : nullptr;
    }

    Step execute(const Lua4Instruction& in);
    Step compare_and_jump(const Lua4Instruction& in);
    Step call(const Lua4Instruction& in);
    Step closure(const Lua4Instruction& in);
    Results call_value(Lua4Value callee, std::vector<Lua4Value> arguments);

    Lua4Globals& globals_;
    Lua4VMHostClosures& host_;
    Lua4CallBudget& budget_;
    const Lua4Function& function_;
    spdlog::logger& log_;
    std::vector<Lua4Value> stack_;
    std::size_t pc_ = 0;
    // The slot of the first result, set by OP_RETURN: with 5 values on the stack and operand 3,
    // slots 3 and 4 are returned.
    std::size_t return_from_ = 0;
    bool done_ = false;
};

Results Frame::run(std::span<Lua4Value> arguments) {
    // Refused before the loop below, which would otherwise push one value per declared parameter
    // however many there are. No instruction has run yet, so the error carries a blank one.
    if (function_.num_parameters > lua4_max_stack_depth) {
        return std::unexpected(Lua4VMError::invalid_operand({}));
    }
    // Only a hint to save reallocations; it is capped so that a huge max_stack_size in a prototype
    // cannot request a huge block.
    stack_.reserve(
        std::min<std::size_t>(std::max(function_.max_stack_size, function_.num_parameters), lua4_max_stack_depth));
    // Missing arguments become nil and surplus ones are ignored: 3 parameters given 1 argument
    // yield that argument and two nils. Values are moved out of the span, so the caller must own
    // them and not read them again.
    for (std::size_t i = 0; i < function_.num_parameters; ++i) {
        stack_.push_back(i < arguments.size() ? std::move(arguments[i]) : Lua4Value());
    }
    const bool trace = log_.should_log(spdlog::level::trace);
    const auto& code = function_.instructions;
    while (!done_) {
        // Reached when the code runs past its last instruction without ending. This is tested
        // before the budget, so it is the error reported even when no instructions are left.
        if (pc_ >= code.size()) {
            return std::unexpected(Lua4VMError::invalid_operand(code.empty() ? Lua4Instruction{} : code.back()));
        }
        // A budget of N executes exactly N instructions, counted across all nested script calls,
        // when nothing else is charged; the next one stops here before it has any effect.
        if (budget_.instructions_left == 0) {
            return std::unexpected(Lua4VMError{Lua4VMError::Kind::InstructionLimit, {}, {}});
        }
        --budget_.instructions_left;
        // Advancing before execution is what makes jump offsets and the skip in OP_PUSHNILJMP
        // relative to the next instruction. The trace line therefore shows 001 for the first
        // instruction.
        const Lua4Instruction& in = code[pc_++];
        if (trace) {
            log_.trace("[{:03}] {}", pc_, in);
        }
        if (auto step = execute(in); !step) {
            return std::unexpected(std::move(step).error());
        }
    }
    std::vector<Lua4Value> results(std::make_move_iterator(stack_.begin() + static_cast<std::ptrdiff_t>(return_from_)),
                                   std::make_move_iterator(stack_.end()));
    return results;
}

Frame::Step Frame::execute(const Lua4Instruction& in) {
    switch (in.opcode) {
    case OP_END:
        done_ = true;
        return {};
    case OP_RETURN:
        // An operand equal to the stack size is valid and returns no values; a larger one would
        // put the start of the results past the end.
        if (in.u > stack_.size()) {
            return std::unexpected(Lua4VMError::missing_stack_value());
        }
        return_from_ = in.u;
        done_ = true;
        return {};
    case OP_CALL:
        return call(in);
    case OP_PUSHNIL:
        if (auto room = grow(in, in.u); !room) {
            return room;
        }
        stack_.resize(stack_.size() + in.u);
        return {};
    case OP_POP:
        // The subtraction is unsigned, so the operand is capped at the stack size: popping 5 from
        // 3 values leaves an empty stack.
        stack_.resize(stack_.size() - std::min<std::size_t>(in.u, stack_.size()));
        return {};
    case OP_PUSHINT:
        stack_.push_back(Lua4Value::number(in.s));
        return {};
    case OP_PUSHSTRING: {
        const std::string* text = string_constant(in.u);
        if (text == nullptr) {
            return std::unexpected(Lua4VMError::invalid_operand(in));
        }
        stack_.push_back(Lua4Value::string(*text));
        return {};
    }
    case OP_PUSHNUM:
    case OP_PUSHNEGNUM: {
        if (in.u >= function_.constant_numbers.size()) {
            return std::unexpected(Lua4VMError::invalid_operand(in));
        }
        const double n = function_.constant_numbers[in.u];
        // Both opcodes index the same table of constants; the negative form flips the sign of the
        // value as it is pushed.
        stack_.push_back(Lua4Value::number(in.opcode == OP_PUSHNUM ? n : -n));
        return {};
    }
    case OP_GETLOCAL:
        if (in.u >= stack_.size()) {
            return std::unexpected(Lua4VMError::missing_stack_value());
        }
        return push_copy(stack_[in.u]);
    case OP_GETGLOBAL: {
        const std::string* name = string_constant(in.u);
        if (name == nullptr) {
            return std::unexpected(Lua4VMError::invalid_operand(in));
        }
        // find() does not intern, so reading an unknown name adds nothing to the process-wide
        // string table.
        const Lua4Value* found = globals_.find(Lua4String::find(*name));
        // A name without an entry ends the call with an error naming it, rather than reading as
        // nil.
        if (found == nullptr) {
            return std::unexpected(Lua4VMError::global_not_found(*name));
        }
        return push_copy(*found);
    }
    case OP_SETLOCAL: {
        auto x = pop();
        if (!x) {
            return std::unexpected(std::move(x).error());
        }
        // Checked after the pop, so the index is held against the shortened stack: with 3 values,
        // operand 2 names the slot just popped and is an error.
        if (in.u >= stack_.size()) {
            return std::unexpected(Lua4VMError::missing_stack_value());
        }
        stack_[in.u] = std::move(*x);
        return {};
    }
    case OP_SETGLOBAL: {
        const std::string* name = string_constant(in.u);
        if (name == nullptr) {
            return std::unexpected(Lua4VMError::invalid_operand(in));
        }
        auto x = pop();
        if (!x) {
            return std::unexpected(std::move(x).error());
        }
        globals_.at(Lua4String(*name)) = std::move(*x);
        return {};
    }
    case OP_JMPNE:
    case OP_JMPEQ:
    case OP_JMPLT:
    case OP_JMPLE:
    case OP_JMPGT:
    case OP_JMPGE:
    case OP_JMPT:
    case OP_JMPF:
        return compare_and_jump(in);
    case OP_JMPONT:
    case OP_JMPONF: {
        if (stack_.empty()) {
            return std::unexpected(Lua4VMError::missing_stack_value());
        }
        // Only nil is false. With nil on top OP_JMPONF jumps, and with any other value OP_JMPONT
        // does. A taken jump leaves the value on the stack as the result of the expression;
        // falling through drops it.
        if (stack_.back().is_nil() == (in.opcode == OP_JMPONF)) {
            return jump(in, in.s);
        }
        stack_.pop_back();
        return {};
    }
    case OP_JMP:
        return jump(in, in.s);
    case OP_PUSHNILJMP:
        stack_.emplace_back();
        // Skips the next instruction, so code can choose between this nil and a value which that
        // instruction pushes. If the skip passes the end, run() reports it on its next turn.
        ++pc_;
        return {};
    case OP_CLOSURE:
        return closure(in);
    default:
        return std::unexpected(Lua4VMError::unimplemented(in));
    }
}

// The right operand is on top, so `y` comes off before `x`. Operands are consumed whether or not
// the jump is taken, unlike with OP_JMPONT and OP_JMPONF.
Frame::Step Frame::compare_and_jump(const Lua4Instruction& in) {
    auto y = pop();
    if (!y) {
        return std::unexpected(std::move(y).error());
    }
    bool taken = false;
    if (in.opcode == OP_JMPT || in.opcode == OP_JMPF) {
        // One operand only. OP_JMPF is taken on nil and OP_JMPT on everything else, the number 0
        // included.
        taken = y->is_nil() == (in.opcode == OP_JMPF);
    } else {
        auto x = pop();
        if (!x) {
            return std::unexpected(std::move(x).error());
        }
        switch (in.opcode) {
        case OP_JMPNE:
            taken = !(*x == *y);
            break;
        case OP_JMPEQ:
            taken = *x == *y;
            break;
        case OP_JMPLT:
            taken = lua4_less(*x, *y);
            break;
        case OP_JMPLE:
            taken = lua4_less_equal(*x, *y);
            break;
        case OP_JMPGT:
            // Swaps the operands instead of negating "less or equal": a negation would take the
            // jump for NaN or for values of different kinds, where each ordering test is false.
            taken = lua4_less(*y, *x);
            break;
        // OP_JMPGE, the only opcode left of those execute() sends here.
        default:
            taken = lua4_less_equal(*y, *x);
            break;
        }
    }
    return taken ? jump(in, in.s) : Step{};
}

// The callee sits at slot `a` with its arguments above it, up to the top. With the stack [x, f, 1,
// 2], a = 1 and b = 1, f gets 1 and 2 and the stack ends as [x, result].
Frame::Step Frame::call(const Lua4Instruction& in) {
    if (in.a >= stack_.size()) {
        return std::unexpected(Lua4VMError::missing_stack_value());
    }
    // Counts net growth: the call frees size - a slots and fills b, so 4 values with a = 1 and b =
    // 5 need room for 2 more. The min keeps the unsigned difference from wrapping. It is checked
    // before the call, so a callee whose results cannot fit has no side effects.
    if (auto room = grow(in, std::uint64_t{in.b} - std::min<std::uint64_t>(in.b, stack_.size() - in.a)); !room) {
        return room;
    }
    const auto first = stack_.begin() + static_cast<std::ptrdiff_t>(in.a);
    Lua4Value callee = std::move(*first);
    std::vector<Lua4Value> arguments(std::make_move_iterator(first + 1), std::make_move_iterator(stack_.end()));
    stack_.erase(first, stack_.end());
    auto results = call_value(std::move(callee), std::move(arguments));
    if (!results) {
        return std::unexpected(std::move(results).error());
    }
    // Exactly `b` values go back: surplus results are cut and missing ones become nil, so later
    // slot numbers do not depend on the callee.
    results->resize(in.b);
    stack_.insert(stack_.end(), std::make_move_iterator(results->begin()), std::make_move_iterator(results->end()));
    return {};
}

Results Frame::call_value(Lua4Value callee, std::vector<Lua4Value> arguments) {
    if (auto* closure = std::get_if<Lua4Value::Closure>(&callee.value)) {
        // Tested before the dereference below; a closure without a prototype counts as not
        // callable.
        if (closure->function() == nullptr) {
            return std::unexpected(Lua4VMError::not_closure());
        }
        // Limits nested script calls only. The outermost frame is not counted, so a depth of 2
        // allows two levels below it.
        if (budget_.depth_left == 0) {
            return std::unexpected(Lua4VMError{Lua4VMError::Kind::CallDepthLimit, {}, {}});
        }
        // The callee value owns the prototype for the whole call, even if the script replaces the
        // global it came from.
        --budget_.depth_left;
        auto results = Frame(globals_, host_, budget_, *closure->function(), log_).run(arguments);
        ++budget_.depth_left;
        return results;
    }
    if (auto* host = std::get_if<Lua4Value::HostClosure>(&callee.value)) {
        std::vector<Lua4Value> results;
        if (auto called = call_lua4_host(host_, log_, *host, arguments, results); !called) {
            return std::unexpected(std::move(called).error());
        }
        return results;
    }
    return std::unexpected(Lua4VMError::not_closure());
}

// The top `b` values become the upvalues in stack order: with [p, q, r] and b = 2 the stack
// becomes [p, closure of q and r].
Frame::Step Frame::closure(const Lua4Instruction& in) {
    if (in.a >= function_.constant_functions.size() || function_.constant_functions[in.a] == nullptr) {
        return std::unexpected(Lua4VMError::invalid_operand(in));
    }
    if (in.b > stack_.size()) {
        return std::unexpected(Lua4VMError::missing_stack_value());
    }
    // The upvalues are kept alive by the closure, so their count is charged like copies.
    if (auto charged = charge(in.b); !charged) {
        return charged;
    }
    const auto first = stack_.end() - static_cast<std::ptrdiff_t>(in.b);
    // A closure holding no other closure has nesting 1, and one whose deepest upvalue has nesting
    // 3 gets 4. The limit bounds code that recurses through upvalues, such as the printing in
    // lua4_value.cpp.
    std::uint32_t nesting = 1;
    for (auto it = first; it != stack_.end(); ++it) {
        if (const auto* inner = std::get_if<Lua4Value::Closure>(&it->value)) {
            nesting = std::max(nesting, inner->nesting() + 1);
        }
    }
    if (nesting > vosk_core::limits::lua_nested_prototypes) {
        return std::unexpected(Lua4VMError{Lua4VMError::Kind::ValueNestingLimit, {}, {}});
    }
    std::vector<Lua4Value> upvalues(std::make_move_iterator(first), std::make_move_iterator(stack_.end()));
    stack_.erase(first, stack_.end());
    stack_.push_back(Lua4Value::Closure{function_.constant_functions[in.a], std::move(upvalues), nesting});
    return {};
}

} // namespace

// Starts the outermost frame with a fresh budget taken from the limits of `vm`. The globals are
// those of `vm` itself, so assignments made before an error stay in place.
vosk_core::Result<std::vector<Lua4Value>> run_lua4_reference(Lua4VM& vm, Lua4VMHostClosures& host,
                                                             const Lua4Function& function,
                                                             std::span<const Lua4Value> arguments) {
    // run() moves values out of its span while the caller's are const, hence the copies; arguments
    // beyond the parameter count would be ignored, so they are not copied.
    std::vector<Lua4Value> copies(
        arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min<std::size_t>(arguments.size(), function.num_parameters)));
    Lua4CallBudget budget{vm.limits().instructions_per_call, vm.limits().call_depth};
    auto results = Frame(vm.globals(), host, budget, function, vosk_core::logger("lua")).run(copies);
    if (!results) {
        return std::unexpected(vosk_core::Error(std::move(results).error()));
    }
    return std::move(*results);
}

} // namespace vosk_client::lua4
