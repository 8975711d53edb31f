/*
 * Ties the attribute names of a layout file to members of the record structs, with one constant
 * table per record type. The reader asks `fields<T>()` for the table of the record it is filling,
 * compares names and visits the matching reference, so the member's type alone selects how the
 * text is converted. A new attribute of a supported type therefore needs a row here and no change
 * in the reader. Nested widgets, tabs and the scroll box have no row, because they come from child
 * elements.
 */
#pragma once

// The attributes each record of a dialog layout reads, in declaration order: the attribute's name
// and the field it fills, whose kind is the reading rule (integer, unsigned, number, lenient number,
// sound id, text). Immutable tables; safe from any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "src/ui/widgets/dialog.hpp"

namespace vosk_client {

// A number field whose bad text reads as 0 instead of failing the file.
template <class T>
struct Lenient {
    // The wrapper gives such a field a type of its own; a bare `float T::*` would be the same
    // variant alternative as a strict number. An unparsable X on a dialog thus gives x = 0, while
    // an unparsable WIDTH fails the read.
    float T::*member;
};

// Each alternative needs a matching `read` overload in the reader's ValueReader, or the
// `std::visit` there does not compile. A member of a type not listed, such as bool, cannot be put
// in a table until both places know it.
template <class T>
using FieldRef =
    std::variant<std::int32_t T::*, std::uint32_t T::*, float T::*, Lenient<T>, std::uint16_t T::*, std::string T::*>;

// One row of a table. It holds a pointer to member and no object, so the same row serves every
// record of type T.
template <class T>
struct Field {
    // Compared with the attribute name byte for byte, so case matters and a namespace prefix in
    // the file prevents a match.
    std::string_view name;
    // A number kind fails the file on bad text, but Lenient and uint16 fields fall back to 0;
    // changing a member's type changes this too.
    FieldRef<T> ref;
};

// Declared without a body on purpose of lookup by type: each record supplies a full
// specialisation. Using a record that has none compiles here but leaves an undefined function for
// the linker.
template <class T>
std::span<const Field<T>> fields() noexcept;

// Full specialisations are ordinary functions, so each one is `inline` to let several source files
// include this header. Only X and Y are lenient; the other number fields are strict. `loaded` has
// no row, so a file cannot set it.
template <>
inline std::span<const Field<Dialog>> fields<Dialog>() noexcept {
    // Static storage matters in all these functions: the returned span only points at the table,
    // which must outlive the call.
    static constexpr Field<Dialog> table[] = {
        {"X", Lenient<Dialog>{&Dialog::x}},
        {"Y", Lenient<Dialog>{&Dialog::y}},
        {"WIDTH", &Dialog::width},
        {"HEIGHT", &Dialog::height},
        {"MODAL", &Dialog::modal},
        {"SHOWSID", &Dialog::show_sid},
        {"HIDESID", &Dialog::hide_sid},
        {"EXTENT", &Dialog::extent},
        {"DEFAULT_X", &Dialog::default_x},
        {"DEFAULT_Y", &Dialog::default_y},
        {"DEFAULT_VISIBLE", &Dialog::default_visible},
        {"ADJUST_X", &Dialog::adjust_x},
        {"ADJUST_Y", &Dialog::adjust_y},
    };
    return table;
}

// Also serves BUTTONOK and BUTTONCANCEL, which the reader turns into the same record. X and Y are
// plain references here, without the leniency the dialog's own position has.
template <>
inline std::span<const Field<Button>> fields<Button>() noexcept {
    static constexpr Field<Button> table[] = {
        {"ID", &Button::id},
        {"NAME", &Button::name},
        {"X", &Button::x},
        {"Y", &Button::y},
        {"OFFSETX", &Button::offset_x},
        {"OFFSETY", &Button::offset_y},
        {"WIDTH", &Button::width},
        {"HEIGHT", &Button::height},
        {"MODULEID", &Button::module_id},
        {"NORMALGID", &Button::normal_gid},
        {"OVERGID", &Button::over_gid},
        {"DOWNGID", &Button::down_gid},
        {"BLINKGID", &Button::blink_gid},
        {"DISABLEGID", &Button::disable_gid},
        {"OVERSID", &Button::over_sid},
        {"CLICKSID", &Button::click_sid},
        {"NOIMAGE", &Button::no_image},
    };
    return table;
}

// A caption has no OFFSETX or OFFSETY row, so those attributes are skipped without an error if a
// file gives them.
template <>
inline std::span<const Field<Caption>> fields<Caption>() noexcept {
    static constexpr Field<Caption> table[] = {
        {"ID", &Caption::id}, {"NAME", &Caption::name},   {"X", &Caption::x},
        {"Y", &Caption::y},   {"WIDTH", &Caption::width}, {"HEIGHT", &Caption::height},
    };
    return table;
}

// The layout supplies only the look and place. Whether the box is ticked lives in the bool that
// `DataBindings::checkbox` points at, found by ID.
template <>
inline std::span<const Field<Checkbox>> fields<Checkbox>() noexcept {
    static constexpr Field<Checkbox> table[] = {
        {"ID", &Checkbox::id},
        {"NAME", &Checkbox::name},
        {"X", &Checkbox::x},
        {"Y", &Checkbox::y},
        {"OFFSETX", &Checkbox::offset_x},
        {"OFFSETY", &Checkbox::offset_y},
        {"WIDTH", &Checkbox::width},
        {"HEIGHT", &Checkbox::height},
        {"MODULEID", &Checkbox::module_id},
        {"CHECKGID", &Checkbox::check_gid},
        {"UNCHECKGID", &Checkbox::uncheck_gid},
    };
    return table;
}

// BGID fills `bg_gid`, so the attribute cannot be found by searching for the member's name. The
// filled part is not read from the file; it comes from a GaugeBinding.
template <>
inline std::span<const Field<Gauge>> fields<Gauge>() noexcept {
    static constexpr Field<Gauge> table[] = {
        {"ID", &Gauge::id},       {"NAME", &Gauge::name},        {"X", &Gauge::x},
        {"Y", &Gauge::y},         {"OFFSETX", &Gauge::offset_x}, {"OFFSETY", &Gauge::offset_y},
        {"WIDTH", &Gauge::width}, {"HEIGHT", &Gauge::height},    {"MODULEID", &Gauge::module_id},
        {"GID", &Gauge::gid},     {"BGID", &Gauge::bg_gid},
    };
    return table;
}

// Rows of text are not part of the layout: a ListBinding supplies them by index at draw time.
template <>
inline std::span<const Field<Listbox>> fields<Listbox>() noexcept {
    static constexpr Field<Listbox> table[] = {
        {"ID", &Listbox::id},
        {"NAME", &Listbox::name},
        {"X", &Listbox::x},
        {"Y", &Listbox::y},
        {"OFFSETX", &Listbox::offset_x},
        {"OFFSETY", &Listbox::offset_y},
        {"WIDTH", &Listbox::width},
        {"HEIGHT", &Listbox::height},
        {"EXTENT", &Listbox::extent},
        {"LINESPACE", &Listbox::line_space},
        {"SELECTABLE", &Listbox::selectable},
        {"CHARWIDTH", &Listbox::char_width},
        {"CHARHEIGHT", &Listbox::char_height},
        {"MAXSIZE", &Listbox::max_size},
        {"OWNERDRAW", &Listbox::owner_draw},
        {"FONT", &Listbox::font},
    };
    return table;
}

// The text being edited is no attribute either; it is the string that `DataBindings::text` points
// at.
template <>
inline std::span<const Field<Editbox>> fields<Editbox>() noexcept {
    static constexpr Field<Editbox> table[] = {
        {"ID", &Editbox::id},
        {"NAME", &Editbox::name},
        {"X", &Editbox::x},
        {"Y", &Editbox::y},
        {"OFFSETX", &Editbox::offset_x},
        {"OFFSETY", &Editbox::offset_y},
        {"WIDTH", &Editbox::width},
        {"HEIGHT", &Editbox::height},
        {"CHARWIDTH", &Editbox::char_width},
        {"CHARHEIGHT", &Editbox::char_height},
        {"NUMBER", &Editbox::number},
        {"LIMITTEXT", &Editbox::limit_text},
        {"PASSWORD", &Editbox::password},
        {"HIDECURSOR", &Editbox::hide_cursor},
        {"TEXTALIGN", &Editbox::text_align},
        {"MULTILINE", &Editbox::multiline},
        {"TEXTCOLOR", &Editbox::text_color},
    };
    return table;
}

// Covers the pane's own attributes only. Its child widgets are added by the reader's `container`
// after these have been read.
template <>
inline std::span<const Field<Pane>> fields<Pane>() noexcept {
    static constexpr Field<Pane> table[] = {
        {"ID", &Pane::id},       {"NAME", &Pane::name},        {"X", &Pane::x},
        {"Y", &Pane::y},         {"OFFSETX", &Pane::offset_x}, {"OFFSETY", &Pane::offset_y},
        {"WIDTH", &Pane::width}, {"HEIGHT", &Pane::height},
    };
    return table;
}

// A radio box has no position or size rows, so such attributes are skipped. Its buttons refer to
// it by number through RADIOBOXID and are not its children.
template <>
inline std::span<const Field<RadioBox>> fields<RadioBox>() noexcept {
    static constexpr Field<RadioBox> table[] = {
        {"ID", &RadioBox::id},
        {"NAME", &RadioBox::name},
    };
    return table;
}

// RADIOBOXID is the key into `DataBindings::radio`, so buttons that share it share one selection.
// The reader does not check that a RADIOBOX with that ID exists.
template <>
inline std::span<const Field<RadioButton>> fields<RadioButton>() noexcept {
    static constexpr Field<RadioButton> table[] = {
        {"ID", &RadioButton::id},
        {"NAME", &RadioButton::name},
        {"X", &RadioButton::x},
        {"Y", &RadioButton::y},
        {"OFFSETX", &RadioButton::offset_x},
        {"OFFSETY", &RadioButton::offset_y},
        {"WIDTH", &RadioButton::width},
        {"HEIGHT", &RadioButton::height},
        {"RADIOBOXID", &RadioButton::radio_box_id},
        {"MODULEID", &RadioButton::module_id},
        {"NORMALGID", &RadioButton::normal_gid},
        {"OVERGID", &RadioButton::over_gid},
        {"DOWNGID", &RadioButton::down_gid},
        {"DISABLESID", &RadioButton::disable_sid},
    };
    return table;
}

// LISTBOXID matters because `DataBindings::scroll` is keyed by the scrolled list's id, not by the
// bar's own ID. The bar's `scroll_box` is filled from a child element.
template <>
inline std::span<const Field<Scrollbar>> fields<Scrollbar>() noexcept {
    static constexpr Field<Scrollbar> table[] = {
        {"ID", &Scrollbar::id},       {"NAME", &Scrollbar::name},        {"X", &Scrollbar::x},
        {"Y", &Scrollbar::y},         {"OFFSETX", &Scrollbar::offset_x}, {"OFFSETY", &Scrollbar::offset_y},
        {"WIDTH", &Scrollbar::width}, {"HEIGHT", &Scrollbar::height},    {"LISTBOXID", &Scrollbar::list_box_id},
        {"TYPE", &Scrollbar::type},
    };
    return table;
}

// There are no X and Y rows, so a position given on this element is ignored. The reader uses this
// table for a scrollbar's child whatever that child is called.
template <>
inline std::span<const Field<Scrollbox>> fields<Scrollbox>() noexcept {
    static constexpr Field<Scrollbox> table[] = {
        {"ID", &Scrollbox::id},
        {"NAME", &Scrollbox::name},
        {"WIDTH", &Scrollbox::width},
        {"HEIGHT", &Scrollbox::height},
        {"MODULEID", &Scrollbox::module_id},
        {"TICKMOVE", &Scrollbox::tick_move},
        {"GID", &Scrollbox::gid},
        {"BLINKGID", &Scrollbox::blink_gid},
        {"BLINK", &Scrollbox::blink},
        {"BLINKMID", &Scrollbox::blink_mid},
        {"BLINKSWAPTIME", &Scrollbox::blink_swap_time},
    };
    return table;
}

// The one widget table without ID and NAME; INDEX is its number. A skill can hold child widgets,
// which the reader reads separately, as for a pane.
template <>
inline std::span<const Field<Skill>> fields<Skill>() noexcept {
    static constexpr Field<Skill> table[] = {
        {"INDEX", &Skill::index}, {"OFFSETX", &Skill::offset_x},       {"OFFSETY", &Skill::offset_y},
        {"LEVEL", &Skill::level}, {"LIMITLEVEL", &Skill::limit_level}, {"IMAGE", &Skill::image},
    };
    return table;
}

// Shared by IMAGE, IMAGETOP, IMAGEMIDDLE and IMAGEBOTTOM. The reader does not store which tag was
// used, so afterwards the records differ only in their attributes and their order in the list.
template <>
inline std::span<const Field<Image>> fields<Image>() noexcept {
    static constexpr Field<Image> table[] = {
        {"ID", &Image::id},
        {"NAME", &Image::name},
        {"X", &Image::x},
        {"Y", &Image::y},
        {"OFFSETX", &Image::offset_x},
        {"OFFSETY", &Image::offset_y},
        {"WIDTH", &Image::width},
        {"HEIGHT", &Image::height},
        {"MODULEID", &Image::module_id},
        {"GID", &Image::gid},
        {"ALPHAVALUE", &Image::alpha_value},
        {"SCALEWIDTH", &Image::scale_width},
        {"SCALEHEIGHT", &Image::scale_height},
    };
    return table;
}

// COLUMNCOUNT has no counterpart for rows: the layout gives no row count.
template <>
inline std::span<const Field<Table>> fields<Table>() noexcept {
    static constexpr Field<Table> table[] = {
        {"ID", &Table::id},
        {"NAME", &Table::name},
        {"X", &Table::x},
        {"Y", &Table::y},
        {"OFFSETX", &Table::offset_x},
        {"OFFSETY", &Table::offset_y},
        {"WIDTH", &Table::width},
        {"HEIGHT", &Table::height},
        {"EXTENT", &Table::extent},
        {"CELLWIDTH", &Table::cell_width},
        {"CELLHEIGHT", &Table::cell_height},
        {"COLUMNCOUNT", &Table::column_count},
        {"COLMARGIN", &Table::col_margin},
        {"ROWMARGIN", &Table::row_margin},
    };
    return table;
}

// The same attributes as a radio button apart from RADIOBOXID, so a change to one table may be
// wanted in the other.
template <>
inline std::span<const Field<TabButton>> fields<TabButton>() noexcept {
    static constexpr Field<TabButton> table[] = {
        {"ID", &TabButton::id},
        {"NAME", &TabButton::name},
        {"X", &TabButton::x},
        {"Y", &TabButton::y},
        {"OFFSETX", &TabButton::offset_x},
        {"OFFSETY", &TabButton::offset_y},
        {"WIDTH", &TabButton::width},
        {"HEIGHT", &TabButton::height},
        {"MODULEID", &TabButton::module_id},
        {"NORMALGID", &TabButton::normal_gid},
        {"OVERGID", &TabButton::over_gid},
        {"DOWNGID", &TabButton::down_gid},
        {"DISABLESID", &TabButton::disable_sid},
    };
    return table;
}

// No WIDTH or HEIGHT is read here. The pane's tabs come from its TAB children.
template <>
inline std::span<const Field<TabbedPane>> fields<TabbedPane>() noexcept {
    static constexpr Field<TabbedPane> table[] = {
        {"ID", &TabbedPane::id}, {"NAME", &TabbedPane::name},        {"X", &TabbedPane::x},
        {"Y", &TabbedPane::y},   {"OFFSETX", &TabbedPane::offset_x}, {"OFFSETY", &TabbedPane::offset_y},
    };
    return table;
}

// ID is what the current-tab value in `DataBindings::tab` refers to; any other attribute on a TAB
// is skipped.
template <>
inline std::span<const Field<Tab>> fields<Tab>() noexcept {
    static constexpr Field<Tab> table[] = {
        {"ID", &Tab::id},
    };
    return table;
}

// Row contents come from the `draw_row` callback of a ZListBinding, so only the frame and its
// extent are read.
template <>
inline std::span<const Field<ZListbox>> fields<ZListbox>() noexcept {
    static constexpr Field<ZListbox> table[] = {
        {"ID", &ZListbox::id},       {"NAME", &ZListbox::name},        {"X", &ZListbox::x},
        {"Y", &ZListbox::y},         {"OFFSETX", &ZListbox::offset_x}, {"OFFSETY", &ZListbox::offset_y},
        {"WIDTH", &ZListbox::width}, {"HEIGHT", &ZListbox::height},    {"EXTENT", &ZListbox::extent},
    };
    return table;
}

} // namespace vosk_client
