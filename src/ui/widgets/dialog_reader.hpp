#pragma once

// Reads the text of one dialog layout file into a `Dialog`, or fails the whole file with a message
// naming the first fault. The root element (any name) gives the dialog's attributes and its child
// elements the widgets; an element's name, after any namespace prefix, selects the kind, and any
// other name gives an `Unknown` entry whose content is skipped. Attribute names match exactly; an
// attribute the kind does not define is ignored. Values are read strictly by the field's kind
// (integer, unsigned, number), except the lenient root X and Y (bad text reads as 0) and the sound
// ids (bad text reads as 0). Faults: malformed XML (see xml_reader.hpp), an attribute given twice, a
// bad strict value, a second child of a scroll bar, a kind name written as text inside a widget
// list, and containers nested deeper than the limit. The sprites and tab links stay empty and
// `loaded` false. Safe from any thread: it touches nothing but its input.

#include <string_view>

#include "src/ui/widgets/dialog.hpp"
#include "vosk-core/src/expected.hpp"

namespace vosk_client {

[[nodiscard]] vosk_core::Result<Dialog> read_dialog(std::string_view text);

} // namespace vosk_client
