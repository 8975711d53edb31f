#pragma once

// Which of this edition's packets carry a secret: the password digest of the login and connect
// requests, and the login token of the server-select reply, the move-server message and the
// connect requests. Their payloads are never written to a log.

#include <cstdint>

namespace vosk_network_zarn {

// True for the command of such a packet (the login reply and the server-select request share the
// login request's and the server-select reply's command numbers, and are treated alike).
[[nodiscard]] bool payload_is_secret(std::uint16_t command) noexcept;

} // namespace vosk_network_zarn
