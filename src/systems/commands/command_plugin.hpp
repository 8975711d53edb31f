#pragma once

// Entity commands, movement, collision, the game's mouse input and the orbit camera (a subsystem
// plugin of the client assembly), with the events they read and send. The command system runs
// after the NPC model and collider systems and the effect spawning (`ModelPlugin` and
// `EffectPlugin` must be added too). Main thread only.

#include "engine/app/plugin.hpp"

namespace vosk_client {

struct CommandPlugin final : engine::Plugin {
    // Tests that drive the player's commands themselves leave the player-command system out.
    explicit CommandPlugin(bool player_commands = true) : with_player_commands(player_commands) {}

    bool with_player_commands;

    void build(engine::App& app) override;
};

} // namespace vosk_client
