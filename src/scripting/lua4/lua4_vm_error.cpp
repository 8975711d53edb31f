/*
 * Turns a Lua4VMError into one line of English for fmt. The kind selects the text; GlobalNotFound
 * and Unverified also print name, Unimplemented and InvalidOperand also print instruction, and the
 * remaining kinds ignore both fields.
 */
#include "src/scripting/lua4/lua4_vm_error.hpp"

#include "vosk-core/src/limits.hpp"

fmt::format_context::iterator
fmt::formatter<vosk_client::lua4::Lua4VMError>::format(const vosk_client::lua4::Lua4VMError& error,
                                                       format_context& ctx) const {
    using Kind = vosk_client::lua4::Lua4VMError::Kind;
    // There is no default label, so a compiler that checks enum switches can point out a Kind
    // added without a message.
    switch (error.kind) {
    case Kind::MissingStackValue:
        return fmt::format_to(ctx.out(), "Missing value in stack");
    case Kind::GlobalNotFound:
        return fmt::format_to(ctx.out(), "Global {} not found", error.name);
    case Kind::NotClosure:
        return fmt::format_to(ctx.out(), "Expected value to be a Closure");
    case Kind::Unimplemented:
        return fmt::format_to(ctx.out(), "Unimplemented instruction {}", error.instruction);
    case Kind::InstructionLimit:
        return fmt::format_to(ctx.out(), "Script exceeded its instruction budget");
    case Kind::CallDepthLimit:
        return fmt::format_to(ctx.out(), "Script calls nested too deep");
    case Kind::InvalidOperand:
        return fmt::format_to(ctx.out(), "Invalid operand in instruction {}", error.instruction);
    case Kind::ValueNestingLimit:
        return fmt::format_to(ctx.out(), "Closures nested deeper than {}", vosk_core::limits::lua_nested_prototypes);
    case Kind::Unverified:
        return fmt::format_to(ctx.out(), "Script function rejected: {}", error.name);
    }
    // Reached only if kind holds a value outside the enumerators; nothing is written then.
    return ctx.out();
}
