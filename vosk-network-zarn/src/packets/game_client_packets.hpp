#pragma once

// Every packet the game client sends to the game server.

#include "vosk-network-zarn/src/packets/game_client_packets_actions.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_items.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_session.hpp"
#include "vosk-network-zarn/src/packets/game_client_packets_social.hpp"
