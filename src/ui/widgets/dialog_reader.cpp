/*
 * Turns the XML text of a layout into a Dialog in one forward pass by recursive descent. All
 * reading functions share one XML cursor, and each one entered after a start tag must consume
 * everything up to and including the matching end tag, or its caller would take the leftover end
 * tag for its own. Attributes go through the tables of dialog_fields.hpp, while the element name
 * selects the record type. The first error stops the pass and is returned in place of the dialog,
 * so a half-read one never leaves.
 */
#include "src/ui/widgets/dialog_reader.hpp"

#include <algorithm>
#include <span>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "src/ui/widgets/dialog_fields.hpp"
#include "src/ui/widgets/layout_number.hpp"
#include "vosk-core/src/limits.hpp"
#include "vosk-file-readers/src/number_text.hpp"
#include "vosk-file-readers/src/xml_reader.hpp"

namespace vosk_client {

namespace {

using vosk_core::Error;
using vosk_core::Result;
using vosk_file_readers::XmlAttribute;
using vosk_file_readers::XmlEvent;
using vosk_file_readers::XmlEventKind;
using vosk_file_readers::XmlReader;

// "ui:BUTTON" becomes "BUTTON", and a name without a colon is returned whole. The result is a view
// into the argument. Only element names pass through here; attribute names are compared with their
// prefix.
std::string_view local_name(std::string_view name) noexcept {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The quoted value is cut to 40 bytes to keep the message short however long the attribute is;
// `substr` accepts shorter values as they are.
Result<void> invalid(const XmlAttribute& attribute, std::string_view element, std::string_view kind) {
    return std::unexpected(
        Error(fmt::format("Invalid value \"{}\" for attribute {} of <{}>: expected {}",
                          std::string_view(attribute.value).substr(0, 40), attribute.name, element, kind)));
}

// Reads one attribute into the field it names, by the field's kind.
template <class T>
struct ValueReader {
    // Borrowed, like the attribute: a ValueReader lives for one attribute inside
    // `read_attributes`.
    T& record;
    const XmlAttribute& attribute;
    std::string_view element;

    Result<void> read(std::int32_t T::*member) const { return integer(member, "an integer"); }
    Result<void> read(std::uint32_t T::*member) const { return integer(member, "an unsigned integer"); }
    // On failure the field keeps its old value and the error ends the whole read.
    Result<void> read(float T::*member) const {
        const std::optional<float> value = parse_layout_number(attribute.value);
        if (!value) {
            return invalid(attribute, element, "a number");
        }
        record.*member = *value;
        return {};
    }
    // Refused text still overwrites the field, with 0, and the read goes on.
    Result<void> read(Lenient<T> lenient) const {
        record.*lenient.member = parse_layout_number(attribute.value).value_or(0.0f);
        return {};
    }
    // Sound ids are forgiving as well: text that does not parse as a 16-bit number becomes 0,
    // which the dialog's own sounds treat as none.
    Result<void> read(std::uint16_t T::*member) const {
        record.*member = vosk_file_readers::parse_decimal<std::uint16_t>(attribute.value).value_or(0);
        return {};
    }
    Result<void> read(std::string T::*member) const {
        record.*member = attribute.value;
        return {};
    }

    // Shared by the signed and unsigned overloads. N sets the accepted range, and `kind` only
    // words the error.
    template <class N>
    Result<void> integer(N T::*member, std::string_view kind) const {
        const auto value = vosk_file_readers::parse_decimal<N>(attribute.value);
        if (!value) {
            return invalid(attribute, element, kind);
        }
        record.*member = *value;
        return {};
    }
};

// Every attribute in document order into the field of the same name; unknown names are skipped.
// The XML reader has already refused an attribute given twice.
template <class T>
Result<void> read_attributes(const XmlEvent& start, T& record) {
    // An attribute missing from the file is never visited, so its field keeps the default from the
    // record's declaration.
    for (const XmlAttribute& attribute : start.attributes) {
        for (const Field<T>& field : fields<T>()) {
            if (field.name == attribute.name) {
                const ValueReader<T> reader{record, attribute, start.name};
                // The visit picks the `read` overload that fits the member's type. All overloads
                // return the same type, which `std::visit` requires.
                if (Result<void> read = std::visit([&](auto ref) { return reader.read(ref); }, field.ref); !read) {
                    return read;
                }
                break;
            }
        }
    }
    return {};
}

// The record kinds, not the element names: several names can share one kind.
enum class Tag : std::uint8_t {
    Button,
    Caption,
    Checkbox,
    Gauge,
    Listbox,
    Editbox,
    Pane,
    RadioBox,
    RadioButton,
    Scrollbar,
    Skill,
    Image,
    Table,
    TabButton,
    TabbedPane,
    ZListbox,
    Unknown,
};

// Exact, case-sensitive match on a name already stripped of its prefix. TAB is left out because it
// has meaning only inside a TABBEDPANE; anywhere else it counts as unknown and is skipped with its
// content.
Tag tag_of(std::string_view name) noexcept {
    constexpr std::pair<std::string_view, Tag> names[] = {
        {"BUTTON", Tag::Button},
        {"BUTTONOK", Tag::Button},
        {"BUTTONCANCEL", Tag::Button},
        {"CAPTION", Tag::Caption},
        {"CHECKBOX", Tag::Checkbox},
        {"GUAGE", Tag::Gauge},
        {"LISTBOX", Tag::Listbox},
        {"EDITBOX", Tag::Editbox},
        {"PANE", Tag::Pane},
        {"RADIOBOX", Tag::RadioBox},
        {"RADIOBUTTON", Tag::RadioButton},
        {"SCROLLBAR", Tag::Scrollbar},
        {"SKILL", Tag::Skill},
        {"IMAGE", Tag::Image},
        {"IMAGETOP", Tag::Image},
        {"IMAGEMIDDLE", Tag::Image},
        {"IMAGEBOTTOM", Tag::Image},
        {"TABLE", Tag::Table},
        {"TABBUTTON", Tag::TabButton},
        {"TABBEDPANE", Tag::TabbedPane},
        {"ZLISTBOX", Tag::ZListbox},
    };
    for (const auto& [known, tag] : names) {
        if (name == known) {
            return tag;
        }
    }
    return Tag::Unknown;
}

// Good for one document: the cursor only moves forward, so `read` is meant to be called once per
// reader.
class DialogReader {
public:
    explicit DialogReader(std::string_view text) noexcept : xml_(text) {}

    // The first event is taken as the root whatever its name, and its attributes fill the Dialog.
    // Depth starts at 0 because the root does not count as a container.
    Result<Dialog> read() {
        Result<XmlEvent> root = xml_.next();
        if (!root) {
            return std::unexpected(std::move(root.error()));
        }
        Dialog dialog;
        if (Result<void> read = read_attributes(*root, dialog); !read) {
            return std::unexpected(std::move(read.error()));
        }
        if (Result<void> read = read_widgets(dialog.widgets, root->name, 0); !read) {
            return std::unexpected(std::move(read.error()));
        }
        return dialog; // anything after the root's end tag is never read
    }

private:
    // The children of the element just started, up to its end tag.
    Result<void> read_widgets(WidgetList& widgets, std::string_view element, std::size_t depth) {
        for (;;) {
            Result<XmlEvent> event = xml_.next();
            if (!event) {
                return std::unexpected(std::move(event.error()));
            }
            // Children consume their own end tags, so an End seen here closes this element. The
            // end of the document closes the list too.
            if (event->kind == XmlEventKind::End || event->kind == XmlEventKind::EndOfDocument) {
                return {};
            }
            // White space between elements also arrives here and adds nothing, as it holds no
            // words.
            if (event->kind == XmlEventKind::Text) {
                if (Result<void> words = text_widgets(widgets, event->text, element); !words) {
                    return words;
                }
                continue;
            }
            Result<Widget> widget = read_widget(*event, depth);
            if (!widget) {
                return std::unexpected(std::move(widget.error()));
            }
            widgets.push_back(std::move(*widget));
        }
    }

    // Text inside a widget list: each word that names no kind is an unknown entry; a kind's name
    // cannot become a widget without attributes, so it fails the file.
    static Result<void> text_widgets(WidgetList& widgets, std::string_view text, std::string_view element) {
        std::size_t i = 0;
        // With " ab cd" the first word spans 1 to 3 and the second 4 to 6; there `find_first_of`
        // finds nothing and `min` turns npos into the size. The next search starts at 6 and ends
        // the loop.
        while ((i = text.find_first_not_of(" \t\r\n", i)) != std::string_view::npos) {
            const std::size_t end = std::min(text.find_first_of(" \t\r\n", i), text.size());
            const std::string_view word = text.substr(i, end - i);
            if (tag_of(word) != Tag::Unknown) {
                return std::unexpected(Error(fmt::format("Widget {} written as text inside <{}>", word, element)));
            }
            widgets.push_back(Widget{Unknown{}});
            i = end;
        }
        return {};
    }

    // Every branch leaves the cursor after the element's end tag. The switch has no default, so a
    // compiler can warn when a new Tag lacks a case.
    Result<Widget> read_widget(const XmlEvent& start, std::size_t depth) {
        switch (tag_of(local_name(start.name))) {
        case Tag::Button:
            return leaf<Button>(start);
        case Tag::Caption:
            return leaf<Caption>(start);
        case Tag::Checkbox:
            return leaf<Checkbox>(start);
        case Tag::Gauge:
            return leaf<Gauge>(start);
        case Tag::Listbox:
            return leaf<Listbox>(start);
        case Tag::Editbox:
            return leaf<Editbox>(start);
        case Tag::Pane:
            return container<Pane>(start, depth);
        case Tag::RadioBox:
            return leaf<RadioBox>(start);
        case Tag::RadioButton:
            return leaf<RadioButton>(start);
        case Tag::Scrollbar:
            return scrollbar(start);
        case Tag::Skill:
            return container<Skill>(start, depth);
        case Tag::Image:
            return leaf<Image>(start);
        case Tag::Table:
            return leaf<Table>(start);
        case Tag::TabButton:
            return leaf<TabButton>(start);
        case Tag::TabbedPane:
            return tabbed_pane(start, depth);
        case Tag::ZListbox:
            return leaf<ZListbox>(start);
        case Tag::Unknown:
            break;
        }
        // The whole subtree is dropped, known widgets inside it included, but one Unknown entry
        // stays in the list in its place.
        if (Result<void> skipped = skip_content(); !skipped) {
            return std::unexpected(std::move(skipped.error()));
        }
        return Widget{Unknown{}};
    }

    // Child elements of a leaf are skipped, not refused; broken XML inside them still fails the
    // file.
    template <class T>
    Result<Widget> leaf(const XmlEvent& start) {
        T record;
        if (Result<void> read = read_attributes(start, record); !read) {
            return std::unexpected(std::move(read.error()));
        }
        if (Result<void> skipped = skip_content(); !skipped) {
            return std::unexpected(std::move(skipped.error()));
        }
        return Widget{std::move(record)};
    }

    // `depth` counts the containers already open around this one. With a limit of 3, nested panes
    // at depths 0, 1 and 2 pass and a fourth at depth 3 fails. This bounds the recursion through
    // `read_widgets`, and so the stack a file can use.
    static Result<void> check_depth(const XmlEvent& start, std::size_t depth) {
        if (depth >= vosk_core::limits::dialog_container_depth) {
            return std::unexpected(Error(fmt::format("Containers nested deeper than {} levels at <{}>",
                                                     vosk_core::limits::dialog_container_depth, start.name)));
        }
        return {};
    }

    // T needs a `widgets` list. Attributes come first, so a bad value is reported before excessive
    // nesting, and the depth check must precede the recursion it limits.
    template <class T>
    Result<Widget> container(const XmlEvent& start, std::size_t depth) {
        T record;
        Result<void> read = read_attributes(start, record);
        if (read) {
            read = check_depth(start, depth);
        }
        if (read) {
            read = read_widgets(record.widgets, start.name, depth + 1);
        }
        if (!read) {
            return std::unexpected(std::move(read.error()));
        }
        return Widget{std::move(record)};
    }

    Result<Widget> tabbed_pane(const XmlEvent& start, std::size_t depth);
    Result<Widget> scrollbar(const XmlEvent& start);
    Result<void> skip_content();

    XmlReader xml_;
};

// Only "TAB" children, in document order; everything else inside is skipped.
Result<Widget> DialogReader::tabbed_pane(const XmlEvent& start, std::size_t depth) {
    TabbedPane pane;
    Result<void> read = read_attributes(start, pane);
    if (read) {
        read = check_depth(start, depth);
    }
    // `read` carries the result of the last step, so a failure anywhere in the body ends the loop
    // and reaches the error return below it.
    while (read) {
        Result<XmlEvent> event = xml_.next();
        if (!event) {
            return std::unexpected(std::move(event.error()));
        }
        if (event->kind == XmlEventKind::End || event->kind == XmlEventKind::EndOfDocument) {
            return Widget{std::move(pane)};
        }
        // Text is ignored here, even a widget's name, which would fail the file inside a widget
        // list.
        if (event->kind != XmlEventKind::Start) {
            continue;
        }
        // Skipped elements leave no Unknown entry, unlike in a widget list, so `tabs` holds TAB
        // records alone.
        if (local_name(event->name) != "TAB") {
            read = skip_content();
            continue;
        }
        Tab tab;
        read = read_attributes(*event, tab);
        if (read) {
            // A tabbed pane uses two levels: the pane at `depth`, the tab at `depth + 1`, its
            // widgets at `depth + 2`. With a limit of 3, a pane in a tab of a top-level tabbed
            // pane sits at depth 2 and is the deepest container allowed.
            read = check_depth(*event, depth + 1);
        }
        if (read) {
            read = read_widgets(tab.widgets, event->name, depth + 2);
        }
        // Runs after a failed step as well, but the loop then ends and the whole pane is
        // discarded.
        pane.tabs.push_back(std::move(tab));
    }
    return std::unexpected(std::move(read.error()));
}

// At most one child, read as the scroll box whatever its name.
Result<Widget> DialogReader::scrollbar(const XmlEvent& start) {
    Scrollbar bar;
    Result<void> read = read_attributes(start, bar);
    while (read) {
        Result<XmlEvent> event = xml_.next();
        if (!event) {
            return std::unexpected(std::move(event.error()));
        }
        if (event->kind == XmlEventKind::End || event->kind == XmlEventKind::EndOfDocument) {
            // A bar without a child element is valid and leaves `scroll_box` empty.
            return Widget{std::move(bar)};
        }
        if (event->kind != XmlEventKind::Start) {
            continue;
        }
        // Tested before the child's attributes are read, so the second child is refused even if it
        // is empty or malformed in its values.
        if (bar.scroll_box) {
            return std::unexpected(
                Error(fmt::format("<{}> holds a second child element <{}>", start.name, event->name)));
        }
        Scrollbox box;
        read = read_attributes(*event, box);
        if (read) {
            // Consumes the box's own end tag; otherwise the loop would take it for the bar's.
            read = skip_content();
        }
        bar.scroll_box = std::move(box);
    }
    return std::unexpected(std::move(read.error()));
}

// Everything up to the end tag of the element just started, at any depth, without recursion.
Result<void> DialogReader::skip_content() {
    // Counts the elements opened since the call. For a child B inside A, B's start makes it 1, B's
    // end finds 1 and lowers it to 0, and A's end finds 0 and returns.
    std::size_t open = 0;
    for (;;) {
        Result<XmlEvent> event = xml_.next();
        if (!event) {
            return std::unexpected(std::move(event.error()));
        }
        if (event->kind == XmlEventKind::Start) {
            // The decrement sits behind the End test, so text events leave the count alone. The
            // last one wraps the unsigned value, with no effect because the function returns at
            // once.
            ++open;
        } else if (event->kind == XmlEventKind::EndOfDocument || (event->kind == XmlEventKind::End && open-- == 0)) {
            return {};
        }
    }
}

} // namespace

// Builds a fresh reader per call, so calls share no state here. The result still has `loaded`
// false, since reading resolves no sprites.
Result<Dialog> read_dialog(std::string_view text) {
    return DialogReader(text).read();
}

} // namespace vosk_client
