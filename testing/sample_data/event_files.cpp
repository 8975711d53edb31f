/*
 * Builds an event language table and a small NPC conversation with its compiled Lua 4 script. The
 * conversation refers to its texts by row number in event_texts and to its script functions by
 * name, so the rows, the menus and the script must change together. add_event_files stores only
 * the language table in the tree; sample_conversation returns its bytes for the caller to place.
 */
#include "testing/sample_data/event_files.hpp"

#include <string>
#include <utility>

#include "testing/files/con_writer.hpp"
#include "testing/files/ltb_writer.hpp"
#include "testing/files/lua4_chunk_writer.hpp"

namespace vosk_testing_sample_data {

namespace {

using vosk_file_readers::ConMessage;
using vosk_file_readers::ConMessageType;
using namespace vosk_testing_files::lua4_op;
using vosk_testing_files::lua4_op_ab;
using vosk_testing_files::lua4_op_none;
using vosk_testing_files::lua4_op_s;
using vosk_testing_files::lua4_op_u;
using vosk_testing_files::Lua4ChunkFunction;

// Rows of the event language table: name, short text, conversation text.
constexpr std::pair<const char*, const char*> event_texts[] = {
    {"EVENT_GREETING", "Welcome, {b}<NAME>{/b}. You are level <LEVEL>."},
    {"EVENT_FAREWELL", "Goodbye."},
    {"EVENT_RING_ASK", "Tell me about the {fc=12}ring{/fc}."},
    {"EVENT_RING_STORY", "The ring was lost by the river.{br}Will you look for it?"},
    {"EVENT_RING_ACCEPT", "I will look for it."},
    {"EVENT_RING_DECLINE", "Not now."},
    {"EVENT_RING_THANKS", "Thank you! Come back when you find it."},
};

ConMessage say(std::int32_t text) {
    return ConMessage{0, ConMessageType::Type1, -1, {}, {}, text};
}

// menu is the index of the menu to open next, or -1 for none; action names a script function and
// stays empty when nothing is to run.
ConMessage answer(std::int32_t text, std::int32_t menu, std::string action = {}) {
    return ConMessage{0, ConMessageType::Type3, menu, {}, std::move(action), text};
}

// can_talk(owner) returns 1; accept(owner) runs QF_doQuestTrigger(sample_conversation_trigger).
vosk_testing_files::Bytes conversation_script() {
    Lua4ChunkFunction can_talk;
    can_talk.num_parameters = 1;
    // Stack slot 0 holds the parameter, so the pushed 1 lies in slot 1 and RETURN 1 returns from
    // there.
    can_talk.code = {lua4_op_s(PUSHINT, 1), lua4_op_u(RETURN, 1), lua4_op_none(END)};
    Lua4ChunkFunction accept;
    accept.num_parameters = 1;
    accept.strings = {"QF_doQuestTrigger", sample_conversation_trigger};
    // The function lands in slot 1, above the parameter, and its argument in slot 2; CALL 1, 0
    // calls it and keeps no results.
    accept.code = {lua4_op_u(GETGLOBAL, 0), lua4_op_u(PUSHSTRING, 1), lua4_op_ab(CALL, 1, 0), lua4_op_none(END)};
    Lua4ChunkFunction main;
    main.strings = {"can_talk", "accept"};
    main.functions = {can_talk, accept};
    // Running the chunk binds closure 0 to can_talk and closure 1 to accept, so strings and
    // functions must keep the same order.
    main.code = {lua4_op_ab(CLOSURE, 0, 0), lua4_op_u(SETGLOBAL, 0), lua4_op_ab(CLOSURE, 1, 0), lua4_op_u(SETGLOBAL, 1),
                 lua4_op_none(END)};
    return vosk_testing_files::write_lua4_chunk(main);
}

} // namespace

vosk_testing_files::Bytes sample_conversation() {
    vosk_file_readers::ConFile con;
    con.messages = {ConMessage{0, ConMessageType::Type0, 0, "can_talk", {}, 0}};
    // Menu numbers are positions in this list: answer(2, 1) shows text row 2, the question about
    // the ring, and leads to the second entry.
    con.menus = {
        {{say(0), answer(2, 1), answer(1, -1)}},
        {{say(3), answer(4, 2, "accept"), answer(5, -1)}},
        {{say(6), answer(1, -1)}},
    };
    con.script = conversation_script();
    return vosk_testing_files::write_con(con);
}

void add_event_files(SampleDataTree& tree) {
    vosk_testing_files::LtbTable language;
    language.rows = std::size(event_texts);
    language.columns = 3;
    for (std::size_t row = 0; row < std::size(event_texts); ++row) {
        language.set(row, 0, event_texts[row].first).set(row, 2, event_texts[row].second);
    }
    // Column 1 is set for the greeting and the farewell only.
    language.set(0, 1, "Welcome, traveller.").set(1, 1, "Safe roads.");
    tree.files["3DDATA/EVENT/ULNGTB_CON.LTB"] = vosk_testing_files::write_ltb(language);
    // The event-object and special decoration model lists and the animated-object table come with
    // the zone objects (zone_object_files.hpp).
}

} // namespace vosk_testing_sample_data
