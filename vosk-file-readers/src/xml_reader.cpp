/*
 * Splits XML text into start, end and text events, one per call of next(), by moving a single
 * offset through a view of the text. State decides where a call goes: prolog() runs until the
 * root's start tag, content() afterwards, and nothing is scanned once the root has closed. The
 * stack of open names replaces recursion; start tags push to it, end events pop it, and its
 * becoming empty ends the document. Helpers return plain errors, and the event-producing methods
 * pass them through fail(), which makes the first fault permanent.
 */
#include "vosk-file-readers/src/xml_reader.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "vosk-file-readers/src/text_encoding.hpp"

namespace vosk_file_readers {

namespace {

using vosk_core::Error;
using vosk_core::Result;

constexpr std::string_view whitespace = " \t\r\n";
// A name runs up to the first of these bytes. Other bytes, including those of multi-byte UTF-8
// characters, are accepted as part of it.
constexpr std::string_view name_stops = " \t\r\n/>=<&'\"";

// A text quoted in a message, cut to a readable length.
std::string_view shown(std::string_view text) noexcept {
    return text.substr(0, 40);
}

bool is_space(char c) noexcept {
    return whitespace.find(c) != std::string_view::npos;
}

bool is_whitespace_only(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(), is_space);
}

// A character reference's code point: "#65" or "#x41". Zero, surrogates and values past U+10FFFF
// are refused.
std::optional<char32_t> character_reference(std::string_view body) noexcept {
    int base = 10;
    // Drops the '#', so the body must not be empty; decode() calls this just for entities that
    // begin with it.
    body.remove_prefix(1);
    if (!body.empty() && body.front() == 'x') {
        base = 16;
        body.remove_prefix(1);
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, base);
    // The end test refuses trailing characters such as "65a", and a value too large for 32 bits is
    // caught by ec. Emptiness is tested first because front() needs a character. For "#x41" the
    // digits "41" in base 16 give 65; an upper-case "#X41" is refused, as 'X' is no decimal digit.
    if (body.empty() || ec != std::errc{} || end != body.data() + body.size() || body.front() == '+' ||
        body.front() == '-') {
        return std::nullopt;
    }
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

std::optional<char> predefined_entity(std::string_view name) noexcept {
    constexpr std::pair<std::string_view, char> entities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& [entity, c] : entities) {
        if (name == entity) {
            return c;
        }
    }
    return std::nullopt;
}

} // namespace

XmlReader::XmlReader(std::string_view text) noexcept : text_(text) {
    // The mark is stepped over here because prolog() would otherwise report it as text before the
    // root.
    if (text_.starts_with("\xEF\xBB\xBF")) {
        pos_ = 3;
    }
}

// The line is counted from the start of the text when a fault is built, so ordinary reading keeps
// no line counter. With two newlines before pos the result is 3. The position is clamped to the
// text's size, since faults at the end of input pass it.
Error XmlReader::fault(std::size_t pos, std::string_view message) const {
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(
                text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(std::min(pos, text_.size())), '\n'));
    return Error(fmt::format("{} at line {}", message, line));
}

Result<XmlEvent> XmlReader::fail(Error error) {
    // A copy is kept for later calls of next(), while the original goes to the present caller.
    failed_ = error;
    return std::unexpected(std::move(error));
}

Result<XmlEvent> XmlReader::next() {
    if (failed_) {
        return std::unexpected(*failed_);
    }
    // An empty-element tag has been consumed whole by start_tag(), so its end event is made from
    // the stack without touching the text. For a root "<a/>" the calls give Start, End, then
    // EndOfDocument, and popping the last name here is what sets ended_.
    if (pending_end_) {
        pending_end_ = false;
        // The name is moved out before the pop destroys its slot.
        XmlEvent end{XmlEventKind::End, std::move(open_.back()), {}, {}};
        open_.pop_back();
        ended_ = open_.empty();
        return end;
    }
    if (ended_) {
        return XmlEvent{};
    }
    return started_ ? content() : prolog();
}

// The result tells start_tag() whether an attribute was separated from what came before it.
bool XmlReader::skip_whitespace() noexcept {
    const std::size_t before = pos_;
    while (pos_ < text_.size() && is_space(text_[pos_])) {
        ++pos_;
    }
    return pos_ != before;
}

Result<void> XmlReader::skip_past(std::string_view terminator, std::string_view what) {
    // When the terminator is missing, pos_ stays at the opening, so the message carries the line
    // where the construct began and not the end of the file.
    const std::size_t found = text_.find(terminator, pos_);
    if (found == std::string_view::npos) {
        return std::unexpected(fault(pos_, fmt::format("Unterminated {}", what)));
    }
    pos_ = found + terminator.size();
    return {};
}

// Before the root: the XML declaration, comments, processing instructions and a document type
// declaration without an internal subset.
Result<XmlEvent> XmlReader::prolog() {
    // The branch order matters: a bare "<" would also match the three longer openings, so it is
    // tested after them.
    for (;;) {
        (void)skip_whitespace();
        Result<void> skipped;
        if (pos_ >= text_.size()) {
            return fail(fault(pos_, "No root element"));
        } else if (at("<?")) {
            skipped = skip_past("?>", "processing instruction");
        } else if (at("<!--")) {
            skipped = skip_past("-->", "comment");
        } else if (at("<!DOCTYPE")) {
            const std::size_t close = text_.find('>', pos_);
            const std::size_t subset = text_.find('[', pos_);
            // A '[' after the closing '>' belongs to later text and is allowed. If there is no
            // '[', find gives npos, which is not below close, and the declaration is skipped.
            if (subset < close) {
                return fail(fault(pos_, "Document type declarations with an internal subset are not supported"));
            }
            skipped = skip_past(">", "document type declaration");
        } else if (at("<")) {
            // Set before the tag is read, so that the next call goes to content().
            started_ = true;
            return start_tag();
        } else {
            return fail(fault(pos_, "Text before the root element"));
        }
        if (!skipped) {
            return fail(std::move(skipped.error()));
        }
    }
}

// Runs with at least one element open, because next() returns earlier once ended_ is set; the uses
// of open_.back() here and in end_tag() depend on that. Skipped markup and whitespace loop round
// instead of returning, and text on either side of a comment arrives as two events.
Result<XmlEvent> XmlReader::content() {
    for (;;) {
        if (pos_ >= text_.size()) {
            return fail(fault(pos_, fmt::format("Unexpected end of document inside <{}>", open_.back())));
        }
        Result<void> skipped;
        if (at("</")) {
            return end_tag();
        } else if (at("<!--")) {
            skipped = skip_past("-->", "comment");
        } else if (at("<?")) {
            skipped = skip_past("?>", "processing instruction");
        } else if (at("<![CDATA[")) {
            const std::size_t begin = pos_ + 9;
            skipped = skip_past("]]>", "CDATA section");
            if (skipped) {
                // pos_ is now past the 3-byte "]]>", and begin is past the 9-byte opening. For
                // "<![CDATA[hi]]>" at offset 0 the length is 14 - 3 - 9 = 2. The data is copied
                // without decode(), so an '&' in it stays as written.
                std::string_view data = text_.substr(begin, pos_ - 3 - begin);
                if (!is_whitespace_only(data)) {
                    return XmlEvent{XmlEventKind::Text, {}, {}, std::string(data)};
                }
            }
        } else if (at("<!")) {
            // Tested after comments and CDATA, which share the "<!" prefix.
            return fail(fault(pos_, "Unexpected markup declaration inside an element"));
        } else if (at("<")) {
            return start_tag();
        } else {
            Result<XmlEvent> text = text_run();
            // An error is returned as it is, since text_run() has already recorded it. An empty
            // text means a whitespace run, so the loop goes on.
            if (!text || !text->text.empty()) {
                return text;
            }
        }
        if (!skipped) {
            return fail(std::move(skipped.error()));
        }
    }
}

// Gives a view into the source text, which lets seen_ hold names without copying them. pos_ is
// left on the character that stopped the name.
Result<std::string_view> XmlReader::name() {
    const std::size_t begin = pos_;
    while (pos_ < text_.size() && name_stops.find(text_[pos_]) == std::string_view::npos) {
        ++pos_;
    }
    const std::string_view found = text_.substr(begin, pos_ - begin);
    if (found.empty() || found.front() == '-' || found.front() == '.' ||
        (found.front() >= '0' && found.front() <= '9') || found.front() == '!' || found.front() == '?') {
        return std::unexpected(fault(begin, "Expected a name"));
    }
    return found;
}

Result<XmlEvent> XmlReader::start_tag() {
    ++pos_; // '<'
    Result<std::string_view> element = name();
    if (!element) {
        return fail(std::move(element.error()));
    }
    XmlEvent event{XmlEventKind::Start, std::string(*element), {}, {}};
    // Duplicates are judged per tag, so names from the previous element must go.
    seen_.clear();
    for (;;) {
        const bool spaced = skip_whitespace();
        if (pos_ >= text_.size()) {
            return fail(fault(pos_, fmt::format("Unterminated start tag <{}>", event.name)));
        }
        // The tag's end is tested before the whitespace rule, so "<a>" needs no space, whereas in
        // <a b="1"c="2"> the second attribute is refused.
        if (at(">") || at("/>")) {
            pending_end_ = at("/>");
            pos_ += pending_end_ ? 2 : 1;
            // Empty-element names are pushed too, so depth() counts the element until its end
            // event.
            open_.push_back(event.name);
            return event;
        }
        if (!spaced) {
            return fail(fault(pos_, fmt::format("Expected whitespace before an attribute of <{}>", event.name)));
        }
        if (Result<void> read = attribute(event); !read) {
            return fail(std::move(read.error()));
        }
    }
}

Result<void> XmlReader::attribute(XmlEvent& event) {
    const std::size_t begin = pos_;
    Result<std::string_view> attribute_name = name();
    if (!attribute_name) {
        return std::unexpected(std::move(attribute_name.error()));
    }
    (void)skip_whitespace();
    if (!at("=")) {
        return std::unexpected(fault(pos_, fmt::format("Expected '=' after attribute {}", *attribute_name)));
    }
    ++pos_;
    (void)skip_whitespace();
    if (!at("\"") && !at("'")) {
        return std::unexpected(fault(pos_, fmt::format("Expected a quoted value for attribute {}", *attribute_name)));
    }
    const char quote = text_[pos_++];
    // Just the quote that opened the value closes it, so the other kind may appear inside, as in
    // 'say "hi"'.
    const std::size_t close = text_.find(quote, pos_);
    if (close == std::string_view::npos) {
        return std::unexpected(fault(pos_, fmt::format("Unterminated value of attribute {}", *attribute_name)));
    }
    const std::string_view raw = text_.substr(pos_, close - pos_);
    if (const std::size_t lt = raw.find('<'); lt != std::string_view::npos) {
        return std::unexpected(fault(pos_ + lt, fmt::format("'<' in the value of attribute {}", *attribute_name)));
    }
    // insert() reports false for a name already present. The fault uses begin because pos_ has
    // moved on to the value.
    if (!seen_.insert(*attribute_name).second) {
        return std::unexpected(
            fault(begin, fmt::format("Attribute {} given twice on <{}>", *attribute_name, event.name)));
    }
    std::string value;
    // pos_ must still be at the start of raw here, since decode() adds it to its own offsets to
    // place a fault. It moves past the closing quote afterwards.
    if (Result<void> decoded = decode(raw, pos_, value); !decoded) {
        return decoded;
    }
    pos_ = close + 1;
    event.attributes.push_back(XmlAttribute{std::string(*attribute_name), std::move(value)});
    return {};
}

Result<XmlEvent> XmlReader::end_tag() {
    pos_ += 2; // "</"
    const std::size_t begin = pos_;
    Result<std::string_view> element = name();
    if (!element) {
        return fail(std::move(element.error()));
    }
    (void)skip_whitespace();
    if (!at(">")) {
        return fail(fault(pos_, fmt::format("Unterminated end tag </{}>", *element)));
    }
    ++pos_;
    // An end tag can close just the innermost element: "<a><b></a>" fails with </b> expected.
    if (*element != open_.back()) {
        return fail(fault(begin, fmt::format("Mismatched end tag </{}>, expected </{}>", *element, open_.back())));
    }
    XmlEvent event{XmlEventKind::End, std::move(open_.back()), {}, {}};
    open_.pop_back();
    ended_ = open_.empty();
    return event;
}

// Character data up to the next markup; an empty text when it is whitespace only.
Result<XmlEvent> XmlReader::text_run() {
    const std::size_t begin = pos_;
    // Without another '<' the run extends to the end of the text. Its text is still delivered, and
    // the following call reports the unexpected end.
    pos_ = std::min(text_.find('<', pos_), text_.size());
    const std::string_view raw = text_.substr(begin, pos_ - begin);
    XmlEvent event{XmlEventKind::Text, {}, {}, {}};
    if (is_whitespace_only(raw)) {
        return event;
    }
    if (Result<void> decoded = decode(raw, begin, event.text); !decoded) {
        return fail(std::move(decoded.error()));
    }
    return event;
}

// Copies plain stretches and replaces references between them. For "a&amp;b" it appends "a", finds
// the semicolon at 5, adds '&', resumes at 6 and appends "b", giving "a&b".
Result<void> XmlReader::decode(std::string_view raw, std::size_t at_pos, std::string& out) const {
    // Raw size is enough, as a reference is at least as long as its UTF-8 form: "&#9;" takes 4
    // bytes and yields 1.
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        out.append(raw.substr(i, std::min(amp, raw.size()) - i));
        if (amp == std::string_view::npos) {
            break;
        }
        const std::size_t semicolon = raw.find(';', amp);
        if (semicolon == std::string_view::npos) {
            return std::unexpected(fault(at_pos + amp, "Unterminated entity reference"));
        }
        const std::string_view entity = raw.substr(amp + 1, semicolon - amp - 1);
        if (entity.starts_with('#')) {
            const std::optional<char32_t> c = character_reference(entity);
            if (!c) {
                return std::unexpected(
                    fault(at_pos + amp, fmt::format("Invalid character reference &{};", shown(entity))));
            }
            append_utf8(out, *c);
        } else if (const std::optional<char> c = predefined_entity(entity)) {
            out.push_back(*c);
        } else {
            return std::unexpected(fault(at_pos + amp, fmt::format("Unknown entity &{};", shown(entity))));
        }
        i = semicolon + 1;
    }
    return {};
}

} // namespace vosk_file_readers
