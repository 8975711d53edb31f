#pragma once

// Where the name-tag systems run (part of the client assembly): in Update, in every state; the
// health bars after the pending-damage and hit systems, so that a hit shows in the frame it lands,
// and the visibility after the game's mouse input, so that hover and selection show at once.
// Also creates the empty `NameTagCache`. Main thread only.

#include "engine/app/app.hpp"

namespace vosk_client {

void register_name_tag_systems(engine::App& app);

} // namespace vosk_client
