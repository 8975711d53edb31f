/*
 * Builds dialog element trees from small helpers and turns a finished tree into XML text. The add_
 * helpers append to the parent they are given, layout_root makes the top element, and write_layout
 * walks the tree depth first into one string. Attributes come out in the order of the set calls;
 * set does not look for an earlier one of the same name, so setting a name twice writes it twice.
 * Adding another child to a parent can move its children vector, which ends references to the
 * earlier children.
 */
#include "testing/files/layout_writer.hpp"

#include <fmt/format.h>

namespace vosk_testing_files {

namespace {

// Works byte by byte, which leaves multi-byte UTF-8 sequences intact because none of their bytes
// equals an ASCII character. An apostrophe needs no escape, as write_element puts values in double
// quotes. For example, a<b becomes a&lt;b.
void escape(std::string& out, const std::string& value) {
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// Calls itself for each child with depth + 1, so an element at depth 2 is indented by four spaces.
// Only attribute values are escaped; element and attribute names must already be valid XML names.
void write_element(std::string& out, const LayoutElement& element, std::size_t depth) {
    out.append(depth * 2, ' ');
    out += '<' + element.name;
    for (const auto& [name, value] : element.attributes) {
        out += ' ' + name + "=\"";
        escape(out, value);
        out += '"';
    }
    // Without children the start tag closes itself, and the early return keeps the end tag below
    // from being written as well.
    if (element.children.empty()) {
        out += "/>\r\n";
        return;
    }
    out += ">\r\n";
    for (const LayoutElement& child : element.children) {
        write_element(out, child, depth + 1);
    }
    out.append(depth * 2, ' ');
    out += "</" + element.name + ">\r\n";
}

} // namespace

std::string write_layout(const LayoutElement& root, bool declaration) {
    std::string out = declaration ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" : "";
    write_element(out, root, 0);
    return out;
}

// The plain format gives the shortest digits that identify the float, so 0.1f gives 0.1 and not
// the longer digits of its double value.
std::string layout_number(float value) {
    return fmt::format("{}", value);
}

// Kind IMAGE with id 7 gets the NAME IMAGE_7. Since set returns the element it was called on, the
// chain yields the new child inside the parent, ready for more attributes.
LayoutElement& add_widget(LayoutElement& parent, const char* kind, std::int32_t id, float x, float y, float width,
                          float height) {
    return parent.add(kind)
        .set("ID", std::to_string(id))
        .set("NAME", fmt::format("{}_{}", kind, id))
        .set("X", layout_number(x))
        .set("Y", layout_number(y))
        .set("OFFSETX", "0")
        .set("OFFSETY", "0")
        .set("WIDTH", layout_number(width))
        .set("HEIGHT", layout_number(height));
}

LayoutElement layout_root(float width, float height, float adjust_x, float adjust_y) {
    LayoutElement element{"Root_Element", {}, {}};
    element.set("X", "0")
        .set("Y", "0")
        .set("WIDTH", layout_number(width))
        .set("HEIGHT", layout_number(height))
        .set("MODAL", "0")
        .set("SHOWSID", "1")
        .set("HIDESID", "2")
        .set("EXTENT", "0")
        .set("DEFAULT_X", "100")
        .set("DEFAULT_Y", "100")
        .set("DEFAULT_VISIBLE", "0")
        .set("ADJUST_X", layout_number(adjust_x))
        .set("ADJUST_Y", layout_number(adjust_y));
    return element;
}

void add_image(LayoutElement& parent, std::int32_t id, float x, float y, float width, float height,
               const std::string& sprite) {
    add_widget(parent, "IMAGE", id, x, y, width, height)
        .set("MODULEID", "0")
        .set("GID", sprite)
        .set("ALPHAVALUE", "255")
        .set("SCALEWIDTH", "0")
        .set("SCALEHEIGHT", "0");
}

void add_button(LayoutElement& parent, std::int32_t id, float x, float y, float width, float height,
                const std::string& stem) {
    // The click sound cycles through 1 to 9 for ids from zero up: id 8 gives 9 and id 9 gives 1
    // again.
    add_widget(parent, "BUTTON", id, x, y, width, height)
        .set("MODULEID", "0")
        .set("NORMALGID", stem + "_NORMAL")
        .set("OVERGID", stem + "_OVER")
        .set("DOWNGID", stem + "_DOWN")
        .set("BLINKGID", stem + "_BLINK")
        .set("DISABLEGID", stem + "_DISABLE")
        .set("OVERSID", "0")
        .set("CLICKSID", std::to_string(1 + id % 9))
        .set("NOIMAGE", "0");
}

void add_editbox(LayoutElement& parent, std::int32_t id, float x, float y, float width, EditBoxText text) {
    add_widget(parent, "EDITBOX", id, x, y, width, 18)
        .set("CHARWIDTH", "7")
        .set("CHARHEIGHT", "14")
        .set("NUMBER", text.digits ? "1" : "0")
        .set("LIMITTEXT", std::to_string(text.limit))
        .set("PASSWORD", text.password ? "1" : "0")
        .set("HIDECURSOR", "0")
        .set("TEXTALIGN", "0")
        .set("MULTILINE", "0")
        .set("TEXTCOLOR", "-1");
}

void add_scrollbar(LayoutElement& parent, std::int32_t id, std::int32_t list_id, float x, float y, float height,
                   const std::string& window) {
    // The call to add switches the chain from the scroll bar to its new SCROLLBOX child, so
    // attributes of the bar itself must be set before it. The thumb takes id + 1, so a bar with id
    // 20 also uses up 21.
    add_widget(parent, "SCROLLBAR", id, x, y, 16, height)
        .set("LISTBOXID", std::to_string(list_id))
        .set("TYPE", "0")
        .add("SCROLLBOX")
        .set("ID", std::to_string(id + 1))
        .set("WIDTH", "16")
        .set("HEIGHT", "16")
        .set("MODULEID", "0")
        .set("TICKMOVE", "1")
        .set("GID", window + "_THUMB")
        .set("BLINKGID", window + "_THUMB_BLINK")
        .set("BLINK", "0")
        .set("BLINKMID", "0")
        .set("BLINKSWAPTIME", "0");
}

} // namespace vosk_testing_files
