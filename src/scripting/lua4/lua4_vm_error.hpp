#pragma once

// Why a script call failed. The first four kinds are what a well-formed script can run into; the
// rest guard the client against hostile or damaged scripts.

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "src/scripting/lua4/lua4_instruction.hpp"

namespace vosk_client::lua4 {

struct Lua4VMError {
    enum class Kind : std::uint8_t {
        MissingStackValue,
        GlobalNotFound, // name
        NotClosure,
        Unimplemented, // instruction
        // The call ran more instructions than its budget allows.
        InstructionLimit,
        // Script calls nested deeper than the limit.
        CallDepthLimit,
        // An operand outside the function's tables or code (the reference interpreter's check).
        InvalidOperand, // instruction
        // A closure whose upvalues nest closures deeper than the limit.
        ValueNestingLimit,
        // A prototype built in code that the verifier rejects; `name` holds its reason.
        Unverified,
    };

    Kind kind = Kind::MissingStackValue;
    std::string name;
    Lua4Instruction instruction;

    [[nodiscard]] static Lua4VMError missing_stack_value() { return {Kind::MissingStackValue, {}, {}}; }
    [[nodiscard]] static Lua4VMError global_not_found(std::string name) {
        return {Kind::GlobalNotFound, std::move(name), {}};
    }
    [[nodiscard]] static Lua4VMError not_closure() { return {Kind::NotClosure, {}, {}}; }
    [[nodiscard]] static Lua4VMError unimplemented(Lua4Instruction in) { return {Kind::Unimplemented, {}, in}; }
    [[nodiscard]] static Lua4VMError invalid_operand(Lua4Instruction in) { return {Kind::InvalidOperand, {}, in}; }
    [[nodiscard]] static Lua4VMError unverified(std::string reason) {
        return {Kind::Unverified, std::move(reason), {}};
    }

    friend bool operator==(const Lua4VMError&, const Lua4VMError&) = default;
};

} // namespace vosk_client::lua4

template <>
struct fmt::formatter<vosk_client::lua4::Lua4VMError> : fmt::formatter<std::string_view> {
    format_context::iterator format(const vosk_client::lua4::Lua4VMError& error, format_context& ctx) const;
};
