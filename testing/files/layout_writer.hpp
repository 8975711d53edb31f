#pragma once

// Fixture writer for XML dialog layouts: an element tree written as UTF-8 text, attributes in the
// given order with their values escaped, an empty element as "<NAME .../>", two spaces of
// indentation per level and CRLF line ends.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vosk_testing_files {

struct LayoutElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<LayoutElement> children;

    LayoutElement& set(std::string attribute, std::string value) {
        attributes.emplace_back(std::move(attribute), std::move(value));
        return *this;
    }
    // Appends a child and returns it.
    LayoutElement& add(std::string child_name) {
        children.push_back(LayoutElement{std::move(child_name), {}, {}});
        return children.back();
    }
};

// A number as layouts write it (the shortest form that reads back the same).
[[nodiscard]] std::string layout_number(float value);

// Appends a widget of `kind` to `parent`: its id, the name "<kind>_<id>", its position with zero
// offsets and its size. Further attributes are set on the returned element.
LayoutElement& add_widget(LayoutElement& parent, const char* kind, std::int32_t id, float x, float y, float width,
                          float height);

// The widgets the window layouts are made of, with the attributes the client reads. Sounds: shown 1,
// hidden 2, a button's click 1 + id % 9.
// A root element of `width` × `height`, placed at 100, 100 and hidden until shown, shifted by the
// adjustment.
[[nodiscard]] LayoutElement layout_root(float width, float height, float adjust_x = 0.0f, float adjust_y = 0.0f);
void add_image(LayoutElement& parent, std::int32_t id, float x, float y, float width, float height,
               const std::string& sprite);
// The state sprites are `stem` + "_NORMAL", "_OVER", "_DOWN", "_BLINK" and "_DISABLE".
void add_button(LayoutElement& parent, std::int32_t id, float x, float y, float width, float height,
                const std::string& stem);
struct EditBoxText {
    bool digits = false;
    bool password = false;
    int limit = 64;
};
// An edit box 18 high.
void add_editbox(LayoutElement& parent, std::int32_t id, float x, float y, float width, EditBoxText text = {});
// A scroll bar 16 wide over list `list_id`, its thumb (id + 1) "<window>_THUMB".
void add_scrollbar(LayoutElement& parent, std::int32_t id, std::int32_t list_id, float x, float y, float height,
                   const std::string& window);

// With `declaration`, an XML declaration naming UTF-8 comes first.
[[nodiscard]] std::string write_layout(const LayoutElement& root, bool declaration = true);

} // namespace vosk_testing_files
