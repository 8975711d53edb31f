#pragma once

// Bounds on what outside data may make the client do. Every reader and interpreter that could
// otherwise allocate, recurse or wait without end checks against these.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vosk_core::limits {

// Largest size an inflated (zlib) file may reach; past it the file is treated as damaged.
inline constexpr std::size_t inflated_file_bytes = 256u * 1024u * 1024u;
// Largest width or height of a decoded image (the usual GPU texture limit).
inline constexpr std::uint32_t image_side = 16384;
// Largest size the pixels of one decoded image may reach; past it the image is refused.
inline constexpr std::size_t decoded_image_bytes = 256u * 1024u * 1024u;
// Particles reserved up front for one emitter; more are allocated as they are emitted.
inline constexpr std::size_t particle_reservation = 4096;
// Script instructions one host call may run before it is stopped with an error.
inline constexpr std::uint64_t lua_instructions_per_call = 10'000'000;
// Nested script calls.
inline constexpr std::size_t lua_call_depth = 200;
// Nested function prototypes in one script chunk.
inline constexpr std::size_t lua_nested_prototypes = 64;
// Nested containers in one dialog layout.
inline constexpr std::size_t dialog_container_depth = 64;
// Nested menus in one conversation.
inline constexpr std::size_t conversation_menu_depth = 32;
// Menu entries one conversation page may visit; a menu reached through several messages counts
// each time.
inline constexpr std::size_t conversation_menu_entries = 4096;
// Largest width or height of a cursor image.
inline constexpr std::uint32_t cursor_image_side = 256;
// How long the exit window waits for the server's logout answer.
inline constexpr std::chrono::seconds exit_logout_wait{5};
// How long, once the game server has ended the session for a return to character selection, the
// client waits for the world server's answer that opens it.
inline constexpr std::chrono::seconds character_select_return_wait{5};
// How long start-up waits for the credential store.
inline constexpr std::chrono::seconds credential_lookup_wait{5};
// Largest bone or vertex index of a motion channel.
inline constexpr std::uint32_t motion_channel_index = 65535;

} // namespace vosk_core::limits
