/*
 * Checks how a conversation page is put together, from single texts up to whole menus. The first
 * tests turn marked-up text into styled runs, fill in placeholders and reduce script results to
 * integers. The menu tests then feed hand-built menus to `run_menu`, which takes its texts from a
 * generated language table and its check functions from a small Lua chunk. That chunk has to run
 * in the VM first, because running it is what defines the checks as globals. The page keeps its
 * contents between `run_menu` calls, and some expectations depend on that.
 */
#include "src/ui/quests/conversation_page.hpp"

#include <gtest/gtest.h>

#include "testing/files/ltb_writer.hpp"
#include "testing/files/lua4_chunk_writer.hpp"
#include "vosk-file-readers/src/reader.hpp"

namespace vosk_client {
namespace {

using namespace vosk_testing_files;
using namespace vosk_testing_files::lua4_op;
using lua4::Lua4Value;
using vosk_file_readers::ConMessage;
using vosk_file_readers::ConMessageType;

constexpr engine::Color32 black = engine::Color32::black();
constexpr engine::Color32 red{255, 0, 0, 255};

// One run of text with a single style, compared whole. Printing shows just the red channel, which
// is enough to tell the two colours used here apart.
struct Styled {
    std::string text;
    engine::Color32 colour = black;
    bool italic = false;
    friend bool operator==(const Styled&, const Styled&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Styled& r) {
        return out << '"' << r.text << "\" " << int(r.colour.r) << (r.italic ? " italic" : "");
    }
};

// Also expects size 14 of every section, so each markup case checks the font size without listing
// it.
std::vector<Styled> runs(const engine::LayoutJob& job) {
    std::vector<Styled> out;
    for (const auto& section : job.sections) {
        out.push_back({section.text, section.format.color, section.format.italic});
        EXPECT_EQ(section.format.size, 14.0f);
    }
    return out;
}

// Drops the styles and joins the sections, since an answer's number prefix is a section of its
// own.
std::string joined(const engine::LayoutJob& job) {
    std::string out;
    for (const auto& section : job.sections) {
        out += section.text;
    }
    return out;
}

TEST(ConversationText, brace_markup_styles_and_keeps_unclosed_braces) {
    // Tag names match in either case. Codes 12 and +12 give red; 19, 0, an empty code and the
    // unparsable 1x give black. An unknown tag such as {wave} disappears but still splits the
    // text, so two black runs are expected rather than one.
    const struct {
        const char* text;
        std::optional<std::size_t> answer;
        std::vector<Styled> runs;
    } cases[] = {
        {"a{fc=19}b", {}, {{"a", black}, {"b", black}}},
        {"{fc=0}b", {}, {{"b", black}}},
        {"{FC=12}b{/fc}c", {}, {{"b", red}, {"c", black}}},
        {"{fc=+12}b", {}, {{"b", red}}},
        {"{fc=}b{fc=1x}c", {}, {{"b", black}, {"c", black}}},
        {"one {wave} two", {}, {{"one ", black}, {" two", black}}},
        {"open {brace", {}, {{"open {brace", black}}},
        {"{b}x{/B}y{BR}z", {}, {{"x", black, true}, {"y", black}, {"\n", black}, {"z", black}}},
        {"Yes", 3, {{"3. ", black}, {"Yes", black}}},
    };
    for (const auto& c : cases) {
        const engine::LayoutJob job = message_layout_job(c.answer, c.text);
        EXPECT_EQ(runs(job), c.runs) << c.text;
        EXPECT_EQ(job.wrap_width, 300.0f);
    }
}

// Placeholder names are case-sensitive, and a lone "<" is ordinary text.
TEST(ConversationText, placeholders_need_a_player_and_unknown_tags_stay) {
    const std::string name = "Mira";
    EXPECT_EQ(resolve_message_placeholders("Hi <NAME>, level <LEVEL>!", &name, 12), "Hi Mira, level 12!");
    EXPECT_EQ(resolve_message_placeholders("Hi <NAME> <LEVEL>", nullptr, std::nullopt), "Hi <NAME> <LEVEL>");
    EXPECT_EQ(resolve_message_placeholders("<name> <JOB> a < b", &name, 1), "<name> <JOB> a < b");
}

TEST(ConversationText, script_results_read_as_integers) {
    // Fractions are cut toward zero, so -2.7 gives -2. Out of range, the two kinds differ: the
    // number 3e9 gives 0, while the string "1e12" stops at the largest 32-bit value. No result at
    // all counts as 0.
    const struct {
        std::vector<Lua4Value> results;
        std::int32_t value;
    } cases[] = {
        {{Lua4Value::string("2.9")}, 2},
        {{Lua4Value::number(0.5)}, 0},
        {{Lua4Value::number(-1.0)}, -1},
        {{Lua4Value::number(-2.7)}, -2},
        {{Lua4Value::number(3e9)}, 0},
        {{Lua4Value::string("1e12")}, 2147483647},
        {{Lua4Value::string("nonsense")}, 0},
        {{Lua4Value::string("NaN")}, 0},
        {{}, 0},
        {{Lua4Value{}}, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(conversation_result(cases[i].results), cases[i].value) << i;
    }
}

// Fails every host call, so a script that leaves the VM ends in an error instead of a value.
class NoHost final : public lua4::Lua4VMHostClosures {
public:
    std::expected<std::vector<Lua4Value>, lua4::Lua4VMError> call_host_closure(const std::string& name,
                                                                               std::vector<Lua4Value>) override {
        return std::unexpected(lua4::Lua4VMError::global_not_found(name));
    }
};

// Global functions `pass`, `fail` and `minus` returning 1, 0 and -1, and `broken`, which calls
// an unknown host function.
std::shared_ptr<const lua4::Lua4Function> check_functions() {
    auto returning = [](std::int32_t v) {
        Lua4ChunkFunction f;
        f.num_parameters = 1;
        // The parameter takes stack slot 0 and the pushed value slot 1, so RETURN 1 hands back
        // just that value.
        f.code = {lua4_op_s(PUSHINT, v), lua4_op_u(RETURN, 1), lua4_op_none(END)};
        return f;
    };
    Lua4ChunkFunction broken;
    broken.num_parameters = 1;
    broken.strings = {"nowhere"};
    broken.code = {lua4_op_u(GETGLOBAL, 0), lua4_op_ab(CALL, 1, 0), lua4_op_none(END)};
    Lua4ChunkFunction main;
    main.strings = {"pass", "fail", "minus", "broken"};
    main.functions = {returning(1), returning(0), returning(-1), broken};
    // The same index picks the function and its name, so both lists must keep the same order: i =
    // 2 stores the function returning -1 as `minus`.
    for (std::uint32_t i = 0; i < 4; ++i) {
        main.code.push_back(lua4_op_ab(CLOSURE, i, 0));
        main.code.push_back(lua4_op_u(SETGLOBAL, i));
    }
    main.code.push_back(lua4_op_none(END));
    const Bytes bytes = write_lua4_chunk(main);
    auto loaded = lua4::Lua4Function::from_bytes(bytes);
    EXPECT_TRUE(loaded.has_value());
    return *loaded;
}

struct MenuFixture {
    MenuFixture() {
        LtbTable table;
        table.rows = 20;
        table.columns = 3;
        // Text id 3 reads "t3", and so on up to 19. Ids past the table, such as 99, have no text.
        for (std::size_t row = 1; row < 20; ++row) {
            table.set(row, 2, "t" + std::to_string(row));
        }
        const Bytes bytes = write_ltb(table);
        vosk_file_readers::VoskFileReader reader(bytes);
        data.event_language_table =
            std::make_shared<const vosk_file_readers::LtbFile>(*vosk_file_readers::LtbFile::read(reader, {}));
        EXPECT_TRUE(vm.call_lua_function(host, *check_functions(), {}).has_value());
    }

    // The defaults mean no further menu and no check, so a plain entry always shows.
    static ConMessage say(std::int32_t text, std::int32_t menu = -1, std::string check = {}) {
        return ConMessage{0, ConMessageType::Type1, menu, std::move(check), {}, text};
    }
    static ConMessage answer(std::int32_t text, std::int32_t menu = -1, std::string check = {}) {
        return ConMessage{0, ConMessageType::Type3, menu, std::move(check), "act", text};
    }

    std::vector<std::string> answers() {
        std::vector<std::string> out;
        for (const auto& r : page.responses) {
            out.push_back(joined(r.text));
        }
        return out;
    }

    GameData data;
    NoHost host;
    lua4::Lua4VM vm;
    GeneratedDialog page;
    vosk_file_readers::ConFile con;
    Lua4Value owner;
};

TEST(ConversationMenu, messages_clear_answers_and_checks_decide_what_shows) {
    MenuFixture f;
    // Traced: t1 shows and t2 is added, then t3 replaces the message and clears t2, because -1
    // passes a check as 1 does. Menu 1 runs at once and adds t8 ahead of t4. The failing check,
    // the broken check and the id without text add nothing and use up no number, so t7 is third.
    f.con.menus = {
        // Menu 0: a passing message, then a second one leading to menu 1, then two answers.
        {{MenuFixture::say(1, -1, "pass"), MenuFixture::answer(2), MenuFixture::say(3, 1, "minus"),
          MenuFixture::answer(4, 2), MenuFixture::answer(5, -1, "fail"), MenuFixture::answer(6, -1, "broken"),
          MenuFixture::answer(99), MenuFixture::answer(7, 2)}},
        // Menu 1: one answer, kept only until the next message entry clears it.
        {{MenuFixture::answer(8)}},
        // Menu 2: answers only.
        {{MenuFixture::answer(9)}},
        {},
    };
    ASSERT_TRUE(f.page.run_menu(f.vm, f.host, f.con, f.owner, f.data, 0));
    EXPECT_EQ(joined(f.page.message), "t3");
    EXPECT_EQ(f.answers(), (std::vector<std::string>{"1. t8", "2. t4", "3. t7"}));
    EXPECT_EQ(f.page.responses[1].menu_index, 2);
    EXPECT_EQ(f.page.responses[1].action_function, "act");

    // An answers-only menu reached by an answer appends to what is shown.
    ASSERT_TRUE(f.page.run_menu(f.vm, f.host, f.con, f.owner, f.data, 2));
    // Numbering carries on from the three answers already there.
    EXPECT_EQ(f.answers().back(), "4. t9");
    // Empty, negative and missing menus show nothing and change nothing.
    for (const std::int32_t m : {3, -1, 4}) {
        EXPECT_FALSE(f.page.run_menu(f.vm, f.host, f.con, f.owner, f.data, m)) << m;
    }
    EXPECT_EQ(f.page.responses.size(), 4u);
}

TEST(ConversationMenu, menus_leading_back_stop_with_what_is_on_the_page) {
    MenuFixture f;
    // Menu 1 adds t2, then its message clears it and shows t3. Menu 0 is still running and is not
    // entered again; otherwise the message would be t1.
    f.con.menus = {
        {{MenuFixture::say(1, 1)}},
        {{MenuFixture::answer(2), MenuFixture::say(3, 0)}},
    };
    ASSERT_TRUE(f.page.run_menu(f.vm, f.host, f.con, f.owner, f.data, 0));
    EXPECT_EQ(joined(f.page.message), "t3");
    EXPECT_TRUE(f.page.responses.empty());

    f.con.menus = {{{MenuFixture::say(1, 0)}}}; // a message leading to its own menu
    ASSERT_TRUE(f.page.run_menu(f.vm, f.host, f.con, f.owner, f.data, 0));
    EXPECT_EQ(joined(f.page.message), "t1");

    // Thirty menus, each with two messages leading to the next: 2^30 visits without a bound.
    f.con.menus.clear();
    // The remainder keeps text ids within 1 to 9, which all have rows. The last of these menus
    // leads to index 30, the answer menu added after the loop.
    for (std::int32_t m = 0; m < 30; ++m) {
        f.con.menus.push_back({{MenuFixture::say(1 + m % 9, m + 1), MenuFixture::say(2, m + 1)}});
    }
    f.con.menus.push_back({{MenuFixture::answer(5)}});
    ASSERT_TRUE(f.page.run_menu(f.vm, f.host, f.con, f.owner, f.data, 0));
    // Where the walk stops is left open. Each message clears the answers before it, so at most one
    // t5 can remain.
    EXPECT_LE(f.page.responses.size(), 1u);
}

} // namespace
} // namespace vosk_client
