#pragma once

// Every packet the game server sends to the game client.

#include "vosk-network-zarn/src/packets/game_server_packets_character.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_character_data.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_entity.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_item_services.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_quest.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_skill.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social_clan.hpp"
#include "vosk-network-zarn/src/packets/game_server_packets_social_store.hpp"
