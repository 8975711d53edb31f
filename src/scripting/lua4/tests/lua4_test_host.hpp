#pragma once

// A host context for interpreter tests: "Echo" returns its first argument, "Pair" returns two
// numbers, "Fail" and unknown names fail with GlobalNotFound. Every call is recorded.

#include <string>
#include <vector>

#include "src/scripting/lua4/lua4_vm.hpp"

namespace vosk_client::lua4 {

struct TestHost : Lua4VMHostClosures {
    struct Call {
        std::string name;
        std::vector<Lua4Value> arguments;
    };
    std::vector<Call> calls;

    std::expected<std::vector<Lua4Value>, Lua4VMError> call_host_closure(const std::string& name,
                                                                         std::vector<Lua4Value> arguments) override {
        calls.push_back({name, arguments});
        if (name == "Echo") {
            if (arguments.empty()) {
                return std::vector<Lua4Value>{};
            }
            return std::vector<Lua4Value>{arguments.front()};
        }
        if (name == "Pair") {
            return std::vector<Lua4Value>{Lua4Value::number(1), Lua4Value::number(2)};
        }
        return std::unexpected(Lua4VMError::global_not_found(name));
    }
};

} // namespace vosk_client::lua4
