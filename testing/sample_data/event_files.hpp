#pragma once

// The whole files start-up keeps as they are: the event language table, the event-object and
// special-decoration model lists and the morph-object table; and the NPC conversations.
//
// Every sample conversation is the same short talk about a lost ring (texts in column 2 of the
// event language table):
// - it opens when its `can_talk` check returns 1; menu 0 greets the player by name and level
//   ("Welcome, <NAME>. You are level <LEVEL>.") and offers "1. Tell me about the ring." (menu 1)
//   and "2. Goodbye." (no menu: the conversation ends);
// - menu 1 says "The ring was lost by the river. Will you look for it?" with "1. I will look for
//   it." (its action `accept` runs the quest trigger `sample_conversation_trigger`, then menu 2)
//   and "2. Not now." (ends);
// - menu 2 says "Thank you! Come back when you find it." with "1. Goodbye." (ends).

#include "testing/files/byte_writer.hpp"
#include "testing/sample_data/sample_data.hpp"

namespace vosk_testing_sample_data {

inline constexpr const char* sample_conversation_trigger = "trigger-00-000";

void add_event_files(SampleDataTree& tree);

// The one conversation file every event row names.
[[nodiscard]] vosk_testing_files::Bytes sample_conversation();

} // namespace vosk_testing_sample_data
