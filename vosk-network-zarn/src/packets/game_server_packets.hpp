#pragma once

// Every packet the game server sends to the game client.

#include "vosk-network-zarn/src/packets/game_server_packets_entity.hpp"
