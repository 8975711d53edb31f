#pragma once

// Stand-in: party invitations and changes; the subsystem that reads it gives it its fields.

namespace vosk_client {

struct PartyEvent {};

} // namespace vosk_client
