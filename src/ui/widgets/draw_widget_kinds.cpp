// Stand-in: the kinds' own drawing (buttons, check boxes, images, skill nodes, tab buttons, list
// boxes, gauges, scroll bars, radio buttons, edit boxes, tables, z-list boxes, and the child areas
// of panes and tabbed panes). Until it is built every kind draws nothing.

#include "src/ui/widgets/draw_widget.hpp"

namespace vosk_client {

void draw_widget(const Button& /*button*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const Checkbox& /*checkbox*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const Gauge& /*gauge*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const Listbox& /*listbox*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const Editbox& /*editbox*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const RadioButton& /*radio_button*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const Scrollbar& /*scrollbar*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const Skill& /*skill*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const Image& /*image*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const Table& /*table*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const TabButton& /*tab_button*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_widget(const ZListbox& /*zlistbox*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_pane_children(const Pane& /*pane*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}
void draw_current_tab(const TabbedPane& /*tabbed_pane*/, engine::GuiContext& /*gui*/, DataBindings& /*bindings*/) {}

} // namespace vosk_client
