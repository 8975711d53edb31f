#include "testing/files/layout_writer.hpp"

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

} // namespace vosk_testing_files
