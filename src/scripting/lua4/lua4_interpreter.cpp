// The interpreter: runs the register form of verified prototypes on one value stack, each call a
// window of it above its caller's registers. Errors and budget charges match the reference
// interpreter's instruction for instruction; trace logging is a second instantiation of the same
// loop.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "src/scripting/lua4/lua4_interpreter.hpp"
#include "src/scripting/lua4/lua4_program.hpp"
#include "vosk-core/src/expected.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client::lua4 {

namespace {

using Op = Lua4ProgramOp;
using Error = Lua4VMError;
using Number = Lua4Value::Number;
using String = Lua4Value::String;

struct StackRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

// The alternative the caller has checked the value holds; telling the compiler so drops the
// variant's own check of the index from every access.
template <class T>
[[gnu::always_inline]] inline T& unchecked(Lua4Value& v) {
    T* held = std::get_if<T>(&v.value);
    if (held == nullptr) {
        __builtin_unreachable();
    }
    return *held;
}

template <class T>
[[gnu::always_inline]] inline const T& unchecked(const Lua4Value& v) {
    const T* held = std::get_if<T>(&v.value);
    if (held == nullptr) {
        __builtin_unreachable();
    }
    return *held;
}

constexpr std::size_t nil_kind = 0;
constexpr std::size_t number_kind = 2;
constexpr std::size_t string_kind = 3;
constexpr std::size_t closure_kind = 5;
constexpr std::size_t host_kind = 6;

// Builds a value of kind K in `to` over the variant there, whose alternative the caller has
// destroyed already or which held nil or a number (nothing to destroy). This skips the variant's
// generic reset, a jump through a table on every change of kind; nothing depends on the old
// variant's destructor beyond destroying its alternative. The constructors used cannot throw.
template <std::size_t K, class... Args>
[[gnu::always_inline]] inline void rebuild(Lua4Value& to, Args&&... args) noexcept {
    std::construct_at(&to.value, std::in_place_index<K>, std::forward<Args>(args)...);
}

// A copy into a slot of another kind. A slot holding nil or a number has nothing to release, so it
// takes the new kind without the variant's generic assignment (a call's callee slot takes its
// result, and the next call the callee again). Out of line, to keep the same-kind copies short.
[[gnu::noinline]] void assign_new_kind(Lua4Value& to, const Lua4Value& from) {
    const std::size_t to_kind = to.value.index();
    if (to_kind == number_kind || to_kind == nil_kind) {
        switch (from.value.index()) {
        case nil_kind:
            rebuild<nil_kind>(to);
            return;
        case number_kind:
            rebuild<number_kind>(to, unchecked<Number>(from));
            return;
        case string_kind:
            rebuild<string_kind>(to, unchecked<String>(from));
            return;
        case closure_kind:
            rebuild<closure_kind>(to, unchecked<Lua4Value::Closure>(from));
            return;
        case host_kind:
            rebuild<host_kind>(to, unchecked<Lua4Value::HostClosure>(from));
            return;
        default:
            break;
        }
    }
    to.value = from.value;
}

// A number into a slot of another kind (a call's result into its callee slot).
[[gnu::noinline]] void number_into_new_kind(Lua4Value& to, Number n) {
    switch (to.value.index()) {
    case nil_kind:
        break;
    case string_kind:
        std::destroy_at(&unchecked<String>(to));
        break;
    case closure_kind:
        std::destroy_at(&unchecked<Lua4Value::Closure>(to));
        break;
    case host_kind:
        std::destroy_at(&unchecked<Lua4Value::HostClosure>(to));
        break;
    default:
        to.value.emplace<number_kind>(n);
        return;
    }
    rebuild<number_kind>(to, n);
}

// A copy that skips the variant's generic assignment when both hold the same kind; a slot given
// the string, prototype or host function it already holds changes no count.
[[gnu::always_inline]] inline void assign(Lua4Value& to, const Lua4Value& from) {
    const std::size_t kind = from.value.index();
    if (kind != to.value.index()) [[unlikely]] {
        assign_new_kind(to, from);
        return;
    }
    // Numbers and strings first, without a jump table, laid out in line: most copies are of these.
    if (kind == number_kind) [[likely]] {
        unchecked<Number>(to).value = unchecked<Number>(from).value;
        return;
    }
    if (kind == string_kind) [[likely]] {
        if (unchecked<String>(to).value != unchecked<String>(from).value) [[unlikely]] {
            unchecked<String>(to).value = unchecked<String>(from).value;
        }
        return;
    }
    switch (kind) {
    case nil_kind:
        return;
    case closure_kind:
        unchecked<Lua4Value::Closure>(to) = unchecked<Lua4Value::Closure>(from);
        return;
    case host_kind:
        // Usually the host function the slot held already (a loop calling it again).
        if (unchecked<Lua4Value::HostClosure>(to).name != unchecked<Lua4Value::HostClosure>(from).name) {
            unchecked<Lua4Value::HostClosure>(to).name = unchecked<Lua4Value::HostClosure>(from).name;
        }
        return;
    default:
        to.value = from.value;
        return;
    }
}

[[gnu::noinline]] void assign_out_of_line(Lua4Value& to, const Lua4Value& from) {
    assign(to, from);
}

// As `assign`, leaving `from` valid but unspecified.
[[gnu::always_inline]] inline void move_assign(Lua4Value& to, Lua4Value& from) {
    if (from.value.index() == number_kind) {
        if (to.value.index() == number_kind) {
            unchecked<Number>(to).value = unchecked<Number>(from).value;
        } else if (to.value.index() == host_kind) {
            // A host call's result into its callee slot.
            std::destroy_at(&unchecked<Lua4Value::HostClosure>(to));
            rebuild<number_kind>(to, unchecked<Number>(from));
        } else {
            number_into_new_kind(to, unchecked<Number>(from));
        }
        return;
    }
    to.value = std::move(from.value);
}

// The value `offset` bytes on from `first` (an operand of `lua4_value_offset`).
template <class V>
[[gnu::always_inline]] inline V& at_offset(V* first, std::uint32_t offset) {
    using Byte = std::conditional_t<std::is_const_v<V>, const char, char>;
    return *reinterpret_cast<V*>(reinterpret_cast<Byte*>(first) + offset);
}

// Nil into a slot; one that held nil or a number has nothing to release, and a string only its
// text.
[[gnu::always_inline]] inline void set_nil(Lua4Value& to) {
    switch (to.value.index()) {
    case nil_kind:
    case number_kind:
        break;
    case string_kind:
        std::destroy_at(&unchecked<String>(to));
        break;
    default:
        to = Lua4Value();
        return;
    }
    rebuild<nil_kind>(to);
}

// The first eight bytes of a value's alternative. Two values of one kind with the same first word
// are the same value, and copying one over the other changes nothing: the same number, string,
// closure record, host function name or host object (user data that point to one object keep
// whichever owner they have), or nil, whose word is unused.
[[gnu::always_inline]] inline std::uint64_t first_word(const Lua4Value& v) {
    std::uint64_t word;
    std::memcpy(&word, static_cast<const void*>(&v.value), sizeof word);
    return word;
}

// Writes the first word of a number: its bits.
[[gnu::always_inline]] inline void set_first_word(Lua4Value& v, std::uint64_t word) {
    std::memcpy(static_cast<void*>(&v.value), &word, sizeof word);
}

[[gnu::always_inline]] inline bool is_nil(const Lua4Value& v) {
    return v.value.index() == nil_kind;
}

// Script equality, with interned strings compared by identity.
[[gnu::always_inline]] inline bool equal(const Lua4Value& x, const Lua4Value& y) {
    if (const auto* xn = std::get_if<Number>(&x.value)) {
        const auto* yn = std::get_if<Number>(&y.value);
        return yn != nullptr && xn->value == yn->value;
    }
    if (const auto* xs = std::get_if<String>(&x.value)) {
        const auto* ys = std::get_if<String>(&y.value);
        return ys != nullptr && xs->value == ys->value;
    }
    return x == y;
}

[[gnu::always_inline]] inline bool less(const Lua4Value& x, const Lua4Value& y) {
    const auto* xn = std::get_if<Number>(&x.value);
    const auto* yn = std::get_if<Number>(&y.value);
    return xn != nullptr && yn != nullptr ? xn->value < yn->value : lua4_less(x, y);
}

[[gnu::always_inline]] inline bool less_equal(const Lua4Value& x, const Lua4Value& y) {
    const auto* xn = std::get_if<Number>(&x.value);
    const auto* yn = std::get_if<Number>(&y.value);
    return xn != nullptr && yn != nullptr ? xn->value <= yn->value : lua4_less_equal(x, y);
}

// Out of line, so that the steps that may fail this way keep a small frame.
[[gnu::noinline, gnu::cold]] std::unexpected<Error> global_not_found(const Lua4String& name) {
    return std::unexpected(Error::global_not_found(name.str()));
}

std::unexpected<Error> instruction_limit(Lua4CallBudget& budget) {
    budget.instructions_left = 0;
    return std::unexpected(Error{Error::Kind::InstructionLimit, {}, {}});
}

class Machine {
public:
    explicit Machine(Lua4CallContext& context)
        : c_(context), globals_(context.globals), stack_(context.stack), depth_left_(context.budget.depth_left),
          log_host_calls_(context.log.should_log(spdlog::level::debug)) {}

    // The frame at `base` holds `argument_count` arguments.
    std::expected<StackRange, Error> run(const Lua4Function& function, std::size_t base, std::size_t argument_count);
    // The plain loop's handlers, in `Lua4ProgramOp` order.
    static void* const* plain_loop_handlers();
    // The verified copy of a prototype built in code that `closure` (empty for the called function
    // itself) holds, made at its first call and kept for the rest of the call from the host.
    std::expected<const Lua4Function*, Error> verified(const Lua4Function& function, const Lua4Value::Closure& closure);

private:
    // A script function that called another one and waits for its results: it runs `function`
    // with registers at `base` and continues after its call instruction `call`.
    struct CallerFrame {
        const Lua4Function* function;
        const Lua4ProgramInstruction* call;
        std::size_t base;
    };

    // Runs from `in`, an instruction of `function` not yet charged, until the call from the host
    // returns; exactly charged, or run by run (see below).
    template <bool Trace, bool Exact>
    std::expected<StackRange, Error> execute(const Lua4Function& function, const Lua4ProgramInstruction* in,
                                             std::size_t base);
    // Logs the `count` original instructions from the `first` one that instruction `in` of
    // `function` stands for.
    void trace(const Lua4Function& function, const Lua4ProgramInstruction* in, std::size_t first,
               std::size_t count) const;
    // Room and nil parameters for a frame at `base` that was passed `argument_count` arguments.
    void enter(const Lua4Function& function, std::size_t base, std::size_t argument_count);
    std::expected<void, Error> call_host(const Lua4Value::HostClosure& host, const Lua4ProgramInstruction& in,
                                         std::size_t base);
    // Charges the store (`cost_after`) when `charge` is set; the plain loop has charged it already.
    std::expected<void, Error> copy_global(const Lua4Program& program, const Lua4ProgramInstruction& in, bool charge);
    std::expected<void, Error> make_closure(const Lua4Function& function, const Lua4ProgramInstruction& in,
                                            std::size_t base);

    // The first `wanted` of `count` results (nil for missing ones) moved to R[to ..], or the first
    // one to R[into] for a call whose result goes to a local.
    [[gnu::always_inline]] static void place(const Lua4ProgramInstruction& in, Lua4Value* r, Lua4Value* from,
                                             std::size_t count) {
        if (in.op == Op::CallInto) {
            move_or_nil(r[in.c], from, count, 0);
            return;
        }
        for (std::size_t i = 0; i < in.c; ++i) {
            move_or_nil(r[in.a + i], from, count, i);
        }
    }

    [[gnu::always_inline]] static void move_or_nil(Lua4Value& to, Lua4Value* from, std::size_t count, std::size_t i) {
        if (i < count) {
            move_assign(to, from[i]);
        } else {
            to = Lua4Value();
        }
    }

    Lua4CallContext& c_;
    // Of the context, held here so that the loop reaches them with one load less.
    Lua4Globals& globals_;
    std::vector<Lua4Value>& stack_;
    // Script calls that may be nested below the called function: the call depth is the number of
    // waiting callers, and the budget's count is not changed.
    std::size_t depth_left_;
    // Debug logging of host calls, as it was when the call from the host began.
    bool log_host_calls_;
    // Empty unless a script function is calling another; kept per call from the host, so a script
    // calling a script makes no native call and no allocation beyond the first.
    std::vector<CallerFrame> callers_;
    struct Verified {
        const Lua4Function* original;
        // Keeps the original, and so its address, for the cache's lifetime.
        Lua4Value::Closure holder;
        std::shared_ptr<const Lua4Function> copy;
    };
    std::vector<Verified> verified_;
    // Where the plain loop hands over its handlers when asked.
    void* const* exported_handlers_ = nullptr;
};

void* const* Machine::plain_loop_handlers() {
    static void* const* const handlers = [] {
        // A machine that runs nothing: the loop returns its handlers before it reads any of these.
        struct NoHost : Lua4VMHostClosures {
            std::expected<std::vector<Lua4Value>, Lua4VMError> call_host_closure(const std::string& name,
                                                                                 std::vector<Lua4Value>) override {
                return std::unexpected(Lua4VMError::global_not_found(name));
            }
        };
        Lua4Globals globals;
        NoHost host;
        Lua4CallBudget budget;
        std::vector<Lua4Value> stack;
        std::vector<Lua4Value> host_results;
        Lua4CallContext context{globals, host, budget, vosk_core::logger("lua"), stack, host_results};
        Machine machine(context);
        const Lua4Function none;
        (void)machine.execute<false, false>(none, nullptr, 0);
        return machine.exported_handlers_;
    }();
    return handlers;
}

std::expected<const Lua4Function*, Error> Machine::verified(const Lua4Function& function,
                                                            const Lua4Value::Closure& closure) {
    for (const Verified& v : verified_) {
        if (v.original == &function) {
            return v.copy.get();
        }
    }
    auto copy = lua4_verified_copy(function);
    if (!copy) {
        return std::unexpected(Error::unverified(copy.error().message()));
    }
    verified_.push_back({&function, closure, *copy});
    return verified_.back().copy.get();
}

void Machine::trace(const Lua4Function& function, const Lua4ProgramInstruction* in, std::size_t first,
                    std::size_t count) const {
    const Lua4Program& program = *function.program;
    const std::size_t origin = program.origins[static_cast<std::size_t>(in - program.code.data())] + first;
    for (std::size_t pc = origin; pc < origin + count && pc < function.instructions.size(); ++pc) {
        c_.log.trace("[{:03}] {}", pc + 1, function.instructions[pc]);
    }
}

[[gnu::always_inline]] inline void Machine::enter(const Lua4Function& function, std::size_t base,
                                                  std::size_t argument_count) {
    // Compared as pointers: the size of a vector of values costs a division.
    const std::size_t frame_end = base + function.program->frame_size;
    if (stack_.data() + frame_end > std::to_address(stack_.end())) [[unlikely]] {
        stack_.resize(frame_end);
    }
    for (std::size_t i = argument_count; i < function.num_parameters; ++i) {
        stack_[base + i] = Lua4Value();
    }
}

std::expected<StackRange, Error> Machine::run(const Lua4Function& function, std::size_t base,
                                              std::size_t argument_count) {
    enter(function, base, argument_count);
    const Lua4ProgramInstruction* first = function.program->code.data();
    auto range = c_.log.should_log(spdlog::level::trace) ? execute<true, true>(function, first, base)
                                                         : execute<false, false>(function, first, base);
    callers_.clear();
    return range;
}

// Threaded dispatch: every step ends by jumping straight to the next instruction's handler, which
// predicts better than one shared switch. The handlers are in `Lua4ProgramOp` order. A call of a
// script function switches the loop's frame instead of recursing.
//
// Charging: the plain loop charges a whole run of straight-line instructions when it enters it
// (at a jump, call or return), so that those instructions run unchecked; a run the budget does not
// hold continues in the exact loop, which charges every instruction as it comes, as the reference
// interpreter does. Errors and budget charges therefore match it in both. The traced loop is exact.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
// The exact loop never leaves for itself.
#pragma GCC diagnostic ignored "-Wunused-label"
// To the next instruction of the same run.
#define VOSK_LUA4_NEXT()                                                                                               \
    do {                                                                                                               \
        if constexpr (Exact) {                                                                                         \
            if (in->cost > left) [[unlikely]] {                                                                        \
                return instruction_limit(c_.budget);                                                                   \
            }                                                                                                          \
            left -= in->cost;                                                                                          \
            if constexpr (Trace) {                                                                                     \
                trace(*function, in, 0, in->cost);                                                                     \
            }                                                                                                          \
        }                                                                                                              \
        if constexpr (Exact) {                                                                                         \
            goto* handlers[static_cast<std::size_t>(in->op)];                                                          \
        } else {                                                                                                       \
            goto* const_cast<void*>(in->handler);                                                                      \
        }                                                                                                              \
    } while (false)
// To `in`, which starts a run.
#define VOSK_LUA4_ENTER_RUN()                                                                                          \
    do {                                                                                                               \
        if constexpr (!Exact) {                                                                                        \
            if (in->run_cost > left) [[unlikely]] {                                                                    \
                goto exact;                                                                                            \
            }                                                                                                          \
            left -= in->run_cost;                                                                                      \
        }                                                                                                              \
        VOSK_LUA4_NEXT();                                                                                              \
    } while (false)

// A copy to the next instruction. A copy over a value of its kind with the same first word changes
// nothing, whatever the kind, and is tested first: a string copied over the same string then costs
// what a number over the same number does, one load and compare past the kinds, with no branch
// taken. A number over another number is written next, with a dispatch of its own laid out in
// line; the rest go out of line.
// Hides a value from the optimiser, so that a step computed on several paths is not computed once
// ahead of them all (which costs the number's path an instruction).
#define VOSK_LUA4_OPAQUE(value) asm("" : "+r"(value))
#define VOSK_LUA4_COPY_AND_NEXT(to_value, from_value)                                                                  \
    do {                                                                                                               \
        Lua4Value& to = (to_value);                                                                                    \
        const Lua4Value& from = (from_value);                                                                          \
        const std::size_t kind = from.value.index();                                                                   \
        if (kind == to.value.index()) [[likely]] {                                                                     \
            const std::uint64_t word = first_word(from);                                                               \
            if (word == first_word(to)) [[likely]] {                                                                   \
                ++in;                                                                                                  \
                VOSK_LUA4_NEXT();                                                                                      \
            }                                                                                                          \
            if (kind == number_kind) [[likely]] {                                                                      \
                set_first_word(to, word);                                                                              \
                VOSK_LUA4_OPAQUE(in);                                                                                  \
                ++in;                                                                                                  \
                VOSK_LUA4_NEXT();                                                                                      \
            }                                                                                                          \
        }                                                                                                              \
        assign_out_of_line(to, from);                                                                                  \
        VOSK_LUA4_OPAQUE(in);                                                                                          \
        ++in;                                                                                                          \
        VOSK_LUA4_NEXT();                                                                                              \
    } while (false)

template <bool Trace, bool Exact>
std::expected<StackRange, Error> Machine::execute(const Lua4Function& entry, const Lua4ProgramInstruction* in,
                                                  std::size_t entry_base) {
    static_assert(Exact || !Trace);
    static void* const handlers[] = {
        &&nop,   &&move,      &&load,    &&push2,      &&push_nil, &&get_global, &&set_global, &&copy_global,
        &&equal, &&not_equal, &&less,    &&less_equal, &&if_nil,   &&if_not_nil, &&jump,       &&push_nil_jump,
        &&call,  &&call,      &&closure, &&return_,    &&charge,   &&fail,
    };
    static_assert(std::size(handlers) == static_cast<std::size_t>(Op::Fail) + 1);
    if constexpr (!Exact) {
        // Asked for the handlers (`lua4_plain_loop_handler`), which exist only in here.
        if (in == nullptr) [[unlikely]] {
            exported_handlers_ = handlers;
            return StackRange{};
        }
    }
    const Lua4Function* function = &entry;
    const Lua4Program* program = function->program.get();
    const Lua4Value* k = program->constants.data();
    std::size_t base = entry_base;
    Lua4Value* r = stack_.data() + base;
    std::uint64_t left = c_.budget.instructions_left;
    // Jumps are relative, so the loop keeps no pointer to the start of the code.
    const auto jump_target = [&]() { return in + static_cast<std::int32_t>(in->c); };
    // A register by its offset.
    const auto reg = [&](std::uint32_t offset) -> Lua4Value& { return at_offset(r, offset); };
    const auto rk = [&](std::uint32_t operand) -> const Lua4Value& {
        return (operand & lua4_constant_operand) != 0 ? at_offset(k, operand & ~lua4_constant_operand) : reg(operand);
    };
    // Runs a step that may call out or fail, with the budget handed over and taken back.
    const auto out_of_line = [&](auto step) -> std::expected<void, Error> {
        c_.budget.instructions_left = left;
        auto done = step();
        left = c_.budget.instructions_left;
        r = stack_.data() + base;
        return done;
    };
    // The store fused with a call or global read, charged once that succeeded.
    const auto charge_after = [&]() -> bool {
        if (in->cost_after > left) [[unlikely]] {
            return false;
        }
        left -= in->cost_after;
        if constexpr (Trace) {
            trace(*function, in, in->cost, in->cost_after);
        }
        return true;
    };
    VOSK_LUA4_ENTER_RUN();
nop:
    ++in;
    VOSK_LUA4_NEXT();
charge:
    ++in;
    VOSK_LUA4_ENTER_RUN();
move:
    VOSK_LUA4_COPY_AND_NEXT(reg(in->a), reg(in->b));
load:
    VOSK_LUA4_COPY_AND_NEXT(reg(in->a), at_offset(k, in->b));
push2:
    assign(reg(in->a), rk(in->b));
    assign(reg(in->a + lua4_value_offset(1)), rk(in->c));
    ++in;
    VOSK_LUA4_NEXT();
push_nil:
    for (Lua4Value *slot = r + in->a, *end = slot + in->b; slot != end; ++slot) {
        set_nil(*slot);
    }
    ++in;
    VOSK_LUA4_NEXT();
get_global : {
    const Lua4Value* found = globals_.find(program->names[in->b]);
    if (found == nullptr) [[unlikely]] {
        return std::unexpected(Error::global_not_found(program->names[in->b].str()));
    }
    // The plain loop charged the store with its run.
    if constexpr (Exact) {
        if (!charge_after()) {
            return instruction_limit(c_.budget);
        }
    }
    Lua4Value& to = reg(in->a);
    // Most global reads fetch a host function into a slot that held a number (the last call's
    // result), so that change of kind is made here.
    if (found->value.index() == host_kind && to.value.index() == number_kind) {
        rebuild<host_kind>(to, unchecked<Lua4Value::HostClosure>(*found));
    } else {
        assign(to, *found);
    }
    ++in;
    VOSK_LUA4_NEXT();
}
set_global:
    assign(globals_.at(program->names[in->a]), reg(in->b));
    ++in;
    VOSK_LUA4_NEXT();
copy_global : {
    // The plain loop has charged the store, so a copy between two globals that exist is made here;
    // a call to the step costs more than the copy.
    if constexpr (!Exact) {
        const Lua4Value* found = globals_.find(program->names[in->b]);
        Lua4Value* to = found != nullptr ? globals_.find(program->names[in->a]) : nullptr;
        if (to != nullptr) [[likely]] {
            assign(*to, *found);
            ++in;
            VOSK_LUA4_NEXT();
        }
    }
    // The plain loop has charged the store: the budget stays where it is.
    auto done =
        Exact ? out_of_line([&] { return copy_global(*program, *in, true); }) : copy_global(*program, *in, false);
    if constexpr (Trace) {
        if (done) {
            trace(*function, in, in->cost, in->cost_after);
        }
    }
    if (!done) {
        return std::unexpected(std::move(done).error());
    }
    ++in;
    VOSK_LUA4_NEXT();
}
equal:
    in = lua4::equal(rk(in->a), rk(in->b)) ? jump_target() : in + 1;
    VOSK_LUA4_ENTER_RUN();
not_equal:
    in = lua4::equal(rk(in->a), rk(in->b)) ? in + 1 : jump_target();
    VOSK_LUA4_ENTER_RUN();
less:
    in = lua4::less(rk(in->a), rk(in->b)) ? jump_target() : in + 1;
    VOSK_LUA4_ENTER_RUN();
less_equal:
    in = lua4::less_equal(rk(in->a), rk(in->b)) ? jump_target() : in + 1;
    VOSK_LUA4_ENTER_RUN();
if_nil:
    in = is_nil(rk(in->a)) ? jump_target() : in + 1;
    VOSK_LUA4_ENTER_RUN();
if_not_nil:
    in = is_nil(rk(in->a)) ? in + 1 : jump_target();
    VOSK_LUA4_ENTER_RUN();
jump:
    in = jump_target();
    VOSK_LUA4_ENTER_RUN();
push_nil_jump:
    reg(in->a) = Lua4Value();
    in = jump_target();
    VOSK_LUA4_ENTER_RUN();
call : {
    const Lua4Value& callee = r[in->a];
    if (const auto* host = std::get_if<Lua4Value::HostClosure>(&callee.value)) {
        if (auto called = call_host(*host, *in, base); !called) [[unlikely]] {
            return std::unexpected(std::move(called).error());
        }
        r = stack_.data() + base;
        if (!charge_after()) {
            return instruction_limit(c_.budget);
        }
        ++in;
        VOSK_LUA4_ENTER_RUN();
    }
    const auto* closure = std::get_if<Lua4Value::Closure>(&callee.value);
    if (closure == nullptr || closure->function() == nullptr) [[unlikely]] {
        return std::unexpected(Error::not_closure());
    }
    if (callers_.size() == depth_left_) [[unlikely]] {
        return std::unexpected(Error{Error::Kind::CallDepthLimit, {}, {}});
    }
    const Lua4Function* callee_function = closure->function();
    if (callee_function->program == nullptr) [[unlikely]] {
        auto copy = verified(*callee_function, *closure);
        if (!copy) {
            return std::unexpected(std::move(copy).error());
        }
        callee_function = *copy;
    }
    // The callee's slot is below the new frame, so its value owns the prototype for the whole
    // call even if the script replaces the global it came from.
    callers_.push_back({function, in, base});
    base += in->a + 1;
    enter(*callee_function, base, in->b - in->a - 1);
    function = callee_function;
    program = function->program.get();
    k = program->constants.data();
    in = program->code.data();
    r = stack_.data() + base;
    VOSK_LUA4_ENTER_RUN();
}
closure : {
    auto done = out_of_line([&] { return make_closure(*function, *in, base); });
    if (!done) {
        return std::unexpected(std::move(done).error());
    }
    ++in;
    VOSK_LUA4_ENTER_RUN();
}
return_ : {
    if (callers_.empty()) {
        c_.budget.instructions_left = left;
        return StackRange{base + in->a, in->b - in->a};
    }
    Lua4Value* const results = r + in->a;
    const std::size_t count = in->b - in->a;
    // Field by field: a copy of the whole frame went through the native stack, and reading its
    // second word back from there waited for the store.
    const CallerFrame& caller = callers_.back();
    function = caller.function;
    in = caller.call;
    base = caller.base;
    callers_.pop_back();
    program = function->program.get();
    k = program->constants.data();
    r = stack_.data() + base;
    place(*in, r, results, count);
    if (!charge_after()) {
        return instruction_limit(c_.budget);
    }
    ++in;
    VOSK_LUA4_ENTER_RUN();
}
fail:
    c_.budget.instructions_left = left;
    return std::unexpected(in->c != 0 ? Error::invalid_operand(function->instructions[in->b])
                                      : Error::unimplemented(function->instructions[in->b]));
exact:
    // The run at `in` is not charged yet.
    if constexpr (!Exact) {
        c_.budget.instructions_left = left;
        return execute<false, true>(*function, in, base);
    }
    __builtin_unreachable();
}

#undef VOSK_LUA4_COPY_AND_NEXT
#undef VOSK_LUA4_OPAQUE
#undef VOSK_LUA4_ENTER_RUN
#undef VOSK_LUA4_NEXT
#pragma GCC diagnostic pop

std::expected<void, Error> Machine::copy_global(const Lua4Program& program, const Lua4ProgramInstruction& in,
                                                bool charge) {
    const Lua4Value* found = globals_.find(program.names[in.b]);
    if (found == nullptr) [[unlikely]] {
        return global_not_found(program.names[in.b]);
    }
    if (charge) {
        if (in.cost_after > c_.budget.instructions_left) {
            return instruction_limit(c_.budget);
        }
        c_.budget.instructions_left -= in.cost_after;
    }
    if (Lua4Value* to = globals_.find(program.names[in.a])) {
        assign(*to, *found);
    } else {
        // Adding the global may move the one read.
        Lua4Value value = *found;
        globals_.at(program.names[in.a]) = std::move(value);
    }
    return {};
}

// Out of line: inlined, it costs the loop a register for the instruction budget.
[[gnu::noinline]] std::expected<void, Error> Machine::call_host(const Lua4Value::HostClosure& host,
                                                                const Lua4ProgramInstruction& in, std::size_t base) {
    Lua4Value* const r = stack_.data() + base;
    const std::span<const Lua4Value> arguments(r + in.a + 1, in.b - in.a - 1);
    // The buffer is empty between calls; the logged path is out of line.
    std::vector<Lua4Value>& results = c_.host_results;
    auto called = log_host_calls_ ? call_lua4_host(c_.host, c_.log, host, arguments, results)
                                  : c_.host.call_host_closure_into(host.name.str(), arguments, results);
    if (called) {
        place(in, r, results.data(), results.size());
    }
    results.clear();
    return called;
}

std::expected<void, Error> Machine::make_closure(const Lua4Function& function, const Lua4ProgramInstruction& in,
                                                 std::size_t base) {
    // The upvalues are kept alive by the closure, so their count is charged like copies.
    if (in.b > c_.budget.instructions_left) {
        return instruction_limit(c_.budget);
    }
    c_.budget.instructions_left -= in.b;
    const Lua4Value* first = stack_.data() + base + in.a;
    std::uint32_t nesting = 1;
    for (const Lua4Value* it = first; it != first + in.b; ++it) {
        if (const auto* inner = std::get_if<Lua4Value::Closure>(&it->value)) {
            nesting = std::max(nesting, inner->nesting() + 1);
        }
    }
    if (nesting > vosk_core::limits::lua_nested_prototypes) {
        return std::unexpected(Error{Error::Kind::ValueNestingLimit, {}, {}});
    }
    std::vector<Lua4Value> upvalues(first, first + in.b);
    stack_[base + in.a] = Lua4Value::Closure{function.constant_functions[in.c], std::move(upvalues), nesting};
    return {};
}

} // namespace

const void* lua4_plain_loop_handler(Lua4ProgramOp op) noexcept {
    return Machine::plain_loop_handlers()[static_cast<std::size_t>(op)];
}

std::expected<std::vector<Lua4Value>, Lua4VMError>
run_lua4_function(Lua4CallContext& context, const Lua4Function& function, std::span<Lua4Value> arguments) {
    Machine machine(context);
    const Lua4Function* run = &function;
    if (function.program == nullptr) {
        auto copy = machine.verified(function, {});
        if (!copy) {
            return std::unexpected(std::move(copy).error());
        }
        run = *copy;
    }
    // Slots kept from the last call hold nil or numbers, stale values that no instruction reads.
    std::vector<Lua4Value>& stack = context.stack;
    const std::size_t count = std::min<std::size_t>(arguments.size(), run->num_parameters);
    if (stack.size() < count) {
        stack.resize(count);
    }
    std::move(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(count), stack.begin());
    auto range = machine.run(*run, 0, count);
    std::expected<std::vector<Lua4Value>, Lua4VMError> results;
    if (range) {
        // Numbers, the usual results, are copied without the variant's generic move.
        results->reserve(range->count);
        for (Lua4Value& value : std::span(stack).subspan(range->first, range->count)) {
            if (value.value.index() == number_kind) {
                results->emplace_back(unchecked<Number>(value));
            } else {
                results->push_back(std::move(value));
            }
        }
    } else {
        results = std::unexpected(std::move(range).error());
    }
    // Stale slots would keep what they hold alive until the next call; numbers stay, so that the
    // next call finds its room made.
    for (Lua4Value& slot : stack) {
        if (const std::size_t kind = slot.value.index(); kind != nil_kind && kind != number_kind) {
            set_nil(slot);
        }
    }
    context.host_results.clear();
    return results;
}

std::expected<void, Lua4VMError> call_lua4_host(Lua4VMHostClosures& host, spdlog::logger& log,
                                                const Lua4Value::HostClosure& callee,
                                                std::span<const Lua4Value> arguments, std::vector<Lua4Value>& results) {
    results.clear();
    if (!log.should_log(spdlog::level::debug)) {
        return host.call_host_closure_into(callee.name.str(), arguments, results);
    }
    const std::string line = fmt::format("Calling host closure {}({})", callee.name.view(), fmt::join(arguments, ", "));
    auto called = host.call_host_closure_into(callee.name.str(), arguments, results);
    if (called) {
        log.debug("{} = [{}]", line, fmt::join(results, ", "));
    }
    return called;
}

} // namespace vosk_client::lua4
