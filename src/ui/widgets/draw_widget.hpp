#pragma once

// Widget drawing: once per frame, into the current GUI area, with the window's bindings. The
// dispatch draws nothing for captions, radio boxes and unknown entries; a pane whose `visible`
// binding is false, and a tabbed pane that is hidden or has no tabs, draw nothing either; every
// other kind goes to its own drawing. Drawing never changes the tree. Main thread, inside a frame.

#include "src/ui/widgets/widget.hpp"

namespace engine {
class GuiContext;
} // namespace engine

namespace vosk_client {

struct DataBindings;

// Each widget in list order.
void draw_widget(const WidgetList& widgets, engine::GuiContext& gui, DataBindings& bindings);

// The kinds' own drawing.
void draw_widget(const Button& button, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const Checkbox& checkbox, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const Gauge& gauge, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const Listbox& listbox, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const Editbox& editbox, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const RadioButton& radio_button, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const Scrollbar& scrollbar, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const Skill& skill, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const Image& image, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const Table& table, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const TabButton& tab_button, engine::GuiContext& gui, DataBindings& bindings);
void draw_widget(const ZListbox& zlistbox, engine::GuiContext& gui, DataBindings& bindings);
// A shown pane's children in their child area; a shown tabbed pane's current tab.
void draw_pane_children(const Pane& pane, engine::GuiContext& gui, DataBindings& bindings);
void draw_current_tab(const TabbedPane& tabbed_pane, engine::GuiContext& gui, DataBindings& bindings);

} // namespace vosk_client
