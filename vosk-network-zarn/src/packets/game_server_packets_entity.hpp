#pragma once

// Every game server packet that creates, removes, moves or changes an entity of the zone.

#include "vosk-network-zarn/src/packets/game_server_packets_entity_character.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_move.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_spawn.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity_stats.hpp"
