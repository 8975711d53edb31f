#include "testing/files/layout_writer.hpp"

#include <fmt/format.h>

namespace vosk_testing_files {

namespace {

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

void write_element(std::string& out, const LayoutElement& element, std::size_t depth) {
    out.append(depth * 2, ' ');
    out += '<' + element.name;
    for (const auto& [name, value] : element.attributes) {
        out += ' ' + name + "=\"";
        escape(out, value);
        out += '"';
    }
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

std::string layout_number(float value) {
    return fmt::format("{}", value);
}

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

} // namespace vosk_testing_files
