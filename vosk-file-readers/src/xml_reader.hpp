#pragma once

// A strict pull reader for the game's XML layout files. It reads one root element and ignores
// whatever follows the root's end tag. Refused, with a message naming the fault and its line: an
// unterminated or mismatched element, an attribute given twice on one element, an entity other
// than the five predefined ones and decimal or hexadecimal character references, a document type
// declaration with an internal subset, and text outside the root. Comments and processing
// instructions are skipped, CDATA sections are text, whitespace-only text is dropped, and an
// empty-element tag reads as a start tag followed by an end tag. A leading UTF-8 byte-order mark is
// skipped. Nothing is trimmed. Nesting is tracked without recursion, so any depth is read.
//
// The text must outlive the reader. One reader is used by one thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "vosk-core/src/error.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_file_readers {

struct XmlAttribute {
    std::string name;
    std::string value; // references replaced

    bool operator==(const XmlAttribute&) const = default;
};

enum class XmlEventKind : std::uint8_t {
    Start,         // name and attributes
    End,           // name
    Text,          // text, never whitespace only
    EndOfDocument, // the root has ended; every later call gives this again
};

struct XmlEvent {
    XmlEventKind kind = XmlEventKind::EndOfDocument;
    std::string name; // qualified name, as written
    std::vector<XmlAttribute> attributes;
    std::string text;

    bool operator==(const XmlEvent&) const = default;
};

class XmlReader {
public:
    explicit XmlReader(std::string_view text) noexcept;

    // The next event, or the first fault. After a fault every call fails again.
    [[nodiscard]] vosk_core::Result<XmlEvent> next();
    // The number of elements open after the last event.
    [[nodiscard]] std::size_t depth() const noexcept { return open_.size(); }

private:
    vosk_core::Result<XmlEvent> prolog();
    vosk_core::Result<XmlEvent> content();
    vosk_core::Result<XmlEvent> start_tag();
    vosk_core::Result<XmlEvent> end_tag();
    vosk_core::Result<XmlEvent> text_run();
    vosk_core::Result<void> attribute(XmlEvent& event);
    vosk_core::Result<std::string_view> name();
    vosk_core::Result<void> decode(std::string_view raw, std::size_t at, std::string& out) const;
    vosk_core::Result<void> skip_past(std::string_view terminator, std::string_view what);
    [[nodiscard]] bool skip_whitespace() noexcept;
    [[nodiscard]] bool at(std::string_view prefix) const noexcept { return text_.substr(pos_).starts_with(prefix); }
    [[nodiscard]] vosk_core::Error fault(std::size_t pos, std::string_view message) const;
    vosk_core::Result<XmlEvent> fail(vosk_core::Error error);

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> open_;
    bool started_ = false;
    bool ended_ = false;
    bool pending_end_ = false; // an empty-element tag: its end event comes next
    std::optional<vosk_core::Error> failed_;
    std::unordered_set<std::string_view> seen_; // attribute names of the start tag being read
};

} // namespace vosk_file_readers
