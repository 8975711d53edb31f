#pragma once

// A world for host-function tests: the game data (the edition's data decoder only), a world clock,
// the five event stores, the three scripting resources and helpers that spawn a player and NPCs.
// `call` runs one host closure through `LuaVMContext` inside a system, as a conversation does.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/ecs/world.hpp"
#include "src/scripting/lua4/lua4_function.hpp"
#include "src/scripting/lua4/lua4_vm_error.hpp"
#include "src/scripting/script_function.hpp"

namespace vosk_client::script_test {

lua4::Lua4Value num(double n);
lua4::Lua4Value str(std::string s);

class ScriptWorld {
public:
    ScriptWorld();

    // A player character with default components, a quest state and client entity id 7.
    engine::Entity spawn_player(vosk_game_common::QuestState quest_state = {});
    engine::Entity spawn_npc(std::uint16_t npc_id, std::uint16_t quest_index);

    std::expected<ScriptResults, lua4::Lua4VMError> call(std::string name, ScriptArguments arguments = {});
    // The one number a host function returned; NaN when it returned anything else.
    double number(std::string name, ScriptArguments arguments = {});

    // Runs `main` with every constant and host function as a global, then calls the global
    // function `name` with `arguments`.
    vosk_core::Result<ScriptResults> run_script(std::shared_ptr<const lua4::Lua4Function> main, std::string name,
                                                ScriptArguments arguments);

    template <class E>
    std::vector<E> events() const {
        std::vector<E> out;
        for (const E& e : world.resource<engine::Events<E>>()->since(0)) {
            out.push_back(e);
        }
        return out;
    }

    engine::World world;
};

} // namespace vosk_client::script_test
