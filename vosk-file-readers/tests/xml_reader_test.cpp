/*
 * Checks XmlReader, a pull parser that hands out one event per call to next() until EndOfDocument
 * or an error. Most tests collect the events through read_all and compare them with expected ones
 * or look for a message in the error. Others call next() directly, to see what happens after a
 * failure or to follow the depth while reading.
 */
#include "vosk-file-readers/src/xml_reader.hpp"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vosk_file_readers {
namespace {

// Every event up to the end of the document, or the first error's message.
struct Read {
    std::vector<XmlEvent> events;
    std::string error;
};

// Stops at the first error and keeps the events read before it. EndOfDocument is not recorded, so
// event counts cover only elements and text.
Read read_all(std::string_view text) {
    XmlReader reader(text);
    Read out;
    for (;;) {
        auto event = reader.next();
        if (!event) {
            out.error = event.error().message();
            return out;
        }
        if (event->kind == XmlEventKind::EndOfDocument) {
            return out;
        }
        out.events.push_back(std::move(*event));
    }
}

// This and the two helpers below leave the fields a kind does not use empty, so comparing whole
// events also checks that the reader left them empty.
XmlEvent start(std::string name, std::vector<XmlAttribute> attributes = {}) {
    return XmlEvent{XmlEventKind::Start, std::move(name), std::move(attributes), {}};
}
XmlEvent end(std::string name) {
    return XmlEvent{XmlEventKind::End, std::move(name), {}, {}};
}
XmlEvent text(std::string t) {
    return XmlEvent{XmlEventKind::Text, {}, {}, std::move(t)};
}

TEST(XmlReader, reads_elements_attributes_and_text_in_document_order) {
    const Read r =
        read_all("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- layout -->\n"
                 "<!DOCTYPE Root_Element>\n"
                 "<ui:Root A='1' B = \"two words\">\n  <X/>\n  <Y C=\"&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x20AC;\">"
                 " a&amp;b <![CDATA[<raw>]]><!-- skipped --><?pi skipped?></Y>\n</ui:Root>");
    ASSERT_EQ(r.error, "");
    // The byte order mark, declaration, comments, doctype and processing instruction leave no
    // event. <X/> yields a start and an end, just like a written-out pair. CDATA stays a separate
    // text event and its markup is not parsed. The reference &#x20AC; becomes the three UTF-8
    // bytes E2 82 AC.
    const std::vector<XmlEvent> expected = {
        start("ui:Root", {{"A", "1"}, {"B", "two words"}}),
        start("X"),
        end("X"),
        start("Y", {{"C", "<>&'\"AB\xE2\x82\xAC"}}),
        text(" a&b "),
        text("<raw>"),
        end("Y"),
        end("ui:Root"),
    };
    EXPECT_EQ(r.events, expected);
}

TEST(XmlReader, nothing_is_trimmed_and_whitespace_only_text_is_dropped) {
    const Read r = read_all("<R V=\" 10 \">\n\t \r\n<A>  x  </A>   </R>");
    ASSERT_EQ(r.error, "");
    // Start R, start A, the text, end A, end R. The blanks before <A> and before </R> would make
    // it seven if they were kept.
    ASSERT_EQ(r.events.size(), 5u);
    EXPECT_EQ(r.events[0].attributes[0].value, " 10 ");
    EXPECT_EQ(r.events[2], text("  x  "));
}

TEST(XmlReader, ignores_everything_after_the_root_end_tag) {
    // Each tail would be an error or extra events if it were read; the four events expected are
    // the starts and ends of R and A.
    for (const char* tail : {"<Second/>", "garbage << &bogus; </Nope>", "<Unclosed>"}) {
        const Read r = read_all(std::string("<R><A/></R>") + tail);
        EXPECT_EQ(r.error, "") << tail;
        EXPECT_EQ(r.events.size(), 4u) << tail;
    }
}

TEST(XmlReader, refuses_malformed_documents_with_a_message_naming_the_fault) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"<R><A></B></R>", "Mismatched end tag </B>, expected </A> at line 1"},
        {"<R>\n<A>\n</R>", "Mismatched end tag </R>, expected </A> at line 3"},
        {"<R><A>", "Unexpected end of document inside <A>"},
        {"<R", "Unterminated start tag <R>"},
        {"<R A=\"1\"", "Unterminated start tag <R>"},
        {"<R></R", "Unterminated end tag </R>"},
        {"<R ID=\"1\" NAME=\"x\" ID=\"2\"/>", "Attribute ID given twice on <R>"},
        {"<R><BUTTON X=\"1\" X=\"1\"/></R>", "Attribute X given twice on <BUTTON>"},
        {"<R A=\"&nbsp;\"/>", "Unknown entity &nbsp;"},
        {"<R>caf&eacute;</R>", "Unknown entity &eacute;"},
        {"<R A=\"a & b\"/>", "Unterminated entity reference"},
        {"<R A=\"&#0;\"/>", "Invalid character reference &#0;"},
        {"<R A=\"&#xD800;\"/>", "Invalid character reference &#xD800;"},
        {"<R A=\"&#x110000;\"/>", "Invalid character reference &#x110000;"},
        {"<R A=\"&#12a;\"/>", "Invalid character reference &#12a;"},
        {"<R A=\"&#;\"/>", "Invalid character reference &#;"},
        {"<R A=\"a<b\"/>", "'<' in the value of attribute A"},
        {"<R A=1/>", "Expected a quoted value for attribute A"},
        {"<R A/>", "Expected '=' after attribute A"},
        {"<R A=\"1\"B=\"2\"/>", "Expected whitespace before an attribute of <R>"},
        {"<R A=\"1/>", "Unterminated value of attribute A"},
        {"<R><!-- open </R>", "Unterminated comment"},
        {"<R><![CDATA[ open </R>", "Unterminated CDATA section"},
        {"<R><!ELEMENT x></R>", "Unexpected markup declaration inside an element"},
        {"<!DOCTYPE R [<!ENTITY e \"x\">]><R>&e;</R>",
         "Document type declarations with an internal subset are not supported"},
        {"text <R/>", "Text before the root element"},
        {"", "No root element"},
        {"  <!-- only a comment -->  ", "No root element"},
        {"<1R/>", "Expected a name"},
        {"<R></>", "Expected a name"},
    };
    for (const auto& [document, message] : cases) {
        const Read r = read_all(document);
        // Searches for a part, since a message may carry more text such as the line. A document
        // that is wrongly accepted leaves the error empty and fails here too.
        EXPECT_NE(r.error.find(message), std::string::npos) << document << " gave: " << r.error;
    }
}

TEST(XmlReader, finds_a_repeated_attribute_among_many_in_linear_time) {
    std::string tag = "<R";
    // Comparing every pair of names would take about five billion comparisons. No time is
    // measured, so a quadratic search would show only as a very slow test.
    for (int i = 0; i < 100'000; ++i) {
        tag += fmt::format(" A{}=\"\"", i);
    }
    const Read distinct = read_all(tag + "/>");
    ASSERT_EQ(distinct.error, "");
    EXPECT_EQ(distinct.events.at(0).attributes.size(), 100'000u);
    // A99999 is the last name the loop wrote, so the repeat is found only if all names are
    // remembered.
    EXPECT_NE(read_all(tag + " A99999=\"\"/>").error.find("Attribute A99999 given twice on <R>"), std::string::npos);
}

TEST(XmlReader, a_failed_reader_keeps_failing) {
    XmlReader reader("<R><A></B></R>");
    ASSERT_TRUE(reader.next());
    ASSERT_TRUE(reader.next());
    // </B> does not match the open <A>. The next call must fail again and not carry on with </R>.
    ASSERT_FALSE(reader.next());
    EXPECT_FALSE(reader.next());
}

TEST(XmlReader, reads_any_nesting_depth_without_recursion) {
    constexpr int depth = 200'000;
    std::string document;
    for (int i = 0; i < depth; ++i) {
        document += "<a>";
    }
    for (int i = 0; i < depth; ++i) {
        document += "</a>";
    }
    // Uses the reader directly because depth() has to be sampled after each event, while elements
    // are still open.
    XmlReader reader(document);
    std::size_t deepest = 0;
    int events = 0;
    // An error also ends this loop, so the event count below is what proves the whole document was
    // read.
    for (auto e = reader.next(); e && e->kind != XmlEventKind::EndOfDocument; e = reader.next()) {
        deepest = std::max(deepest, reader.depth());
        ++events;
    }
    EXPECT_EQ(deepest, static_cast<std::size_t>(depth));
    EXPECT_EQ(events, 2 * depth);
}

} // namespace
} // namespace vosk_file_readers
