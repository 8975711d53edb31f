#pragma once

// The look a dialog's widgets are drawn with, set on the current GUI area for as long as the
// object lives: plain labels in the given colour (opaque white unless a window overrides it), no
// spacing between items and no window margin (for the area's children too). Main thread, inside a
// frame and an area; not copyable.

#include "engine/gui/gui_types.hpp"

namespace engine {
class GuiContext;
} // namespace engine

namespace vosk_client {

class DialogStyle {
public:
    explicit DialogStyle(engine::GuiContext& gui, engine::Color32 text = engine::Color32::white());
    DialogStyle(const DialogStyle&) = delete;
    DialogStyle& operator=(const DialogStyle&) = delete;
    ~DialogStyle();

private:
    engine::GuiContext* gui_;
};

} // namespace vosk_client
