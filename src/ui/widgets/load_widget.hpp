#pragma once

// Widget loading: resolves each sprite name with `UiResources::get_sprite` (the widget's module
// and the name) and stores the result, replacing what was there; a name that does not resolve
// leaves the sprite empty. Containers load their children in order; a tabbed pane also links every
// tab button directly in a tab to that tab and to the pane. Running it again gives the same tree.
// Kinds without sprites or children (caption, list box, edit box, radio box, table, z-list box,
// unknown) are left unchanged.

#include "src/ui/widgets/widget.hpp"

namespace vosk_client {

struct UiResources;

void load_widget(WidgetList& widgets, const UiResources& ui);
void load_widget(Button& button, const UiResources& ui);
void load_widget(Checkbox& checkbox, const UiResources& ui);
void load_widget(Gauge& gauge, const UiResources& ui);
void load_widget(Image& image, const UiResources& ui);
void load_widget(RadioButton& radio_button, const UiResources& ui);
void load_widget(Scrollbar& scrollbar, const UiResources& ui);
void load_widget(Pane& pane, const UiResources& ui);
void load_widget(Skill& skill, const UiResources& ui);
void load_widget(Tab& tab, const UiResources& ui);
void load_widget(TabButton& tab_button, const UiResources& ui);
void load_widget(TabbedPane& tabbed_pane, const UiResources& ui);

} // namespace vosk_client
