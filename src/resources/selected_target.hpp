#pragma once

// Stand-in: the player's selected and hovered entities (none by default).

namespace vosk_client {

struct SelectedTarget {};

} // namespace vosk_client
