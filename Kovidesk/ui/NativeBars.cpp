#include "Kovidesk/ui/NativeBars.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "Kovidesk/ui/CommandTable.h"

namespace kovi::ui {

namespace {

GtkWidget* NewMenuBar() {
  GtkWidget* bar = gtk_menu_bar_new();
  gtk_widget_show(bar);
  return bar;
}

void NameWidget(GtkWidget* widget, const wxString& name) {
  if (widget == nullptr) return;
  atk_object_set_name(gtk_widget_get_accessible(widget), name.utf8_str());
  // A multi-line field is a view inside a scrolled window: the view is what takes the focus.
  if (GTK_IS_SCROLLED_WINDOW(widget)) NameWidget(gtk_bin_get_child(GTK_BIN(widget)), name);
}

GtkToolbar* ToolbarWidget(wxToolBar* bar) {
  GtkWidget* widget = static_cast<GtkWidget*>(bar->GetHandle());
  if (GTK_IS_TOOLBAR(widget)) return GTK_TOOLBAR(widget);
  // A dockable bar keeps its toolbar inside a box.
  if (GTK_IS_BIN(widget)) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (GTK_IS_TOOLBAR(child)) return GTK_TOOLBAR(child);
  }
  return nullptr;
}

// The toolkit's item of the tool at a position: the bar keeps one item per tool, in order.
GtkToolItem* ToolItem(wxToolBar* bar, int position) {
  GtkToolbar* toolbar = ToolbarWidget(bar);
  if (toolbar == nullptr || position < 0 || position >= gtk_toolbar_get_n_items(toolbar))
    return nullptr;
  return gtk_toolbar_get_nth_item(toolbar, position);
}

}  // namespace

CEmbeddedMenuBar::CEmbeddedMenuBar(wxWindow* parent, wxWindow* commandTarget)
    : wxNativeWindow(parent, wxID_ANY, NewMenuBar()), m_target(commandTarget) {
  Disown();  // destroyed with this window
}

CEmbeddedMenuBar::~CEmbeddedMenuBar() {
  // A title item destroys its menu with itself; the menu is the wxMenu's to destroy.
  for (auto& [menu, title] : m_menus) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), nullptr);
    delete menu;
  }
}

wxSize CEmbeddedMenuBar::DoGetBestSize() const {
  GtkRequisition natural;
  gtk_widget_get_preferred_size(static_cast<GtkWidget*>(GetHandle()), nullptr, &natural);
  return wxSize(natural.width, natural.height);
}

void CEmbeddedMenuBar::Append(wxMenu* menu, const wxString& title) {
  wxString mnemonic = title;
  mnemonic.Replace("_", "__");
  mnemonic.Replace("&", "_");
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(mnemonic.utf8_str());
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu->m_menu);
  gtk_widget_show(item);
  gtk_menu_shell_append(GTK_MENU_SHELL(GetHandle()), item);
  NameWidget(item, wxString::FromUTF8(PlainText(title.utf8_string())));
  // The items read out as their text, without the mnemonic.
  for (wxMenuItem* entry : menu->GetMenuItems()) {
    if (entry->IsSeparator()) continue;
    NameWidget(entry->GetMenuItem(),
               wxString::FromUTF8(PlainText(entry->GetItemLabel().utf8_string())));
  }
  m_menus.emplace_back(menu, item);

  // Without a frame's menu bar, the menu's events stop at the menu: they go on to the target, and
  // the menu asks the target which items are enabled and checked each time it opens.
  menu->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { m_target->HandleWindowEvent(event); });
  menu->Bind(wxEVT_MENU_OPEN,
             [this, menu](wxMenuEvent&) { menu->UpdateUI(m_target->GetEventHandler()); });
  menu->Bind(wxEVT_MENU_CLOSE, [](wxMenuEvent&) {});
  menu->Bind(wxEVT_MENU_HIGHLIGHT, [](wxMenuEvent&) {});
  InvalidateBestSize();
  SetInitialSize(GetBestSize());
}

void SetAccessibleName(wxWindow* window, const wxString& name) {
  NameWidget(static_cast<GtkWidget*>(window->GetHandle()), name);
}

wxString AccessibleName(wxWindow* window) {
  const char* name =
      atk_object_get_name(gtk_widget_get_accessible(static_cast<GtkWidget*>(window->GetHandle())));
  return name != nullptr ? wxString::FromUTF8(name) : wxString();
}

void LabelControl(wxWindow* label, wxWindow* control) {
  AtkObject* text = gtk_widget_get_accessible(static_cast<GtkWidget*>(label->GetHandle()));
  AtkObject* field = gtk_widget_get_accessible(static_cast<GtkWidget*>(control->GetHandle()));
  atk_object_add_relationship(field, ATK_RELATION_LABELLED_BY, text);
  atk_object_add_relationship(text, ATK_RELATION_LABEL_FOR, field);
  wxString name = label->GetLabel();
  if (!name.EndsWith(wxString::FromUTF8("："), &name)) name.EndsWith(":", &name);
  SetAccessibleName(control, name);
}

void SetAccessibleButton(wxWindow* window, const wxString& name) {
  GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
  NameWidget(widget, name);
  atk_object_set_role(gtk_widget_get_accessible(widget), ATK_ROLE_PUSH_BUTTON);
}

// The theme pads tool buttons for touch; the maker's bars keep their pictures close together.
static void MakeCompact(GtkToolbar* toolbar) {
  static GtkCssProvider* compact = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        provider,
        "toolbar.kovi-bar { padding: 0; }"
        "toolbar.kovi-bar button { padding: 2px 3px; min-height: 0; min-width: 0; }",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return provider;
  }();
  (void)compact;
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(toolbar)), "kovi-bar");
}

void NameToolbar(wxToolBar* bar, const wxString& name) {
  GtkToolbar* toolbar = ToolbarWidget(bar);
  if (toolbar != nullptr) {
    NameWidget(GTK_WIDGET(toolbar), name);
    MakeCompact(toolbar);
  }
  for (int position = 0; position < static_cast<int>(bar->GetToolsCount()); ++position) {
    const wxToolBarToolBase* tool = bar->GetToolByPos(position);
    GtkToolItem* item = ToolItem(bar, position);
    if (tool == nullptr || item == nullptr || !tool->IsButton()) continue;
    GtkWidget* button = gtk_bin_get_child(GTK_BIN(item));
    const wxString text = !tool->GetLabel().empty() ? tool->GetLabel() : tool->GetShortHelp();
    if (text.empty()) {
      atk_object_set_role(gtk_widget_get_accessible(button), ATK_ROLE_FILLER);
    } else {
      NameWidget(button, text);
      // A bar of pictures only shows no label, but its overflow menu lists the tools by theirs.
      if (!bar->HasFlag(wxTB_TEXT) && GTK_IS_TOOL_BUTTON(item)) {
        gtk_tool_button_set_label(GTK_TOOL_BUTTON(item), text.utf8_str());
      }
    }
  }
  bar->InvalidateBestSize();
}

void DropListBelow(wxChoice* choice) {
  GtkWidget* widget = static_cast<GtkWidget*>(choice->GetHandle());
  // The desktop lays a one-column list out as a grid, which opens beside the control; its own
  // list would put the chosen entry over the control, with empty space above the first entry.
  if (GTK_IS_COMBO_BOX(widget)) gtk_combo_box_set_wrap_width(GTK_COMBO_BOX(widget), 1);
}

void OpenChoiceList(wxChoice* choice) {
  GtkWidget* widget = static_cast<GtkWidget*>(choice->GetHandle());
  if (GTK_IS_COMBO_BOX(widget)) gtk_combo_box_popup(GTK_COMBO_BOX(widget));
}

wxRect ToolScreenRect(wxToolBar* bar, int toolId) {
  GtkToolItem* item = ToolItem(bar, bar->GetToolPos(toolId));
  GtkToolbar* toolbar = ToolbarWidget(bar);
  if (item == nullptr || toolbar == nullptr) return wxRect();
  int x = 0, y = 0;
  if (!gtk_widget_translate_coordinates(GTK_WIDGET(item), GTK_WIDGET(toolbar), 0, 0, &x, &y))
    return wxRect();
  GtkAllocation allocation;
  gtk_widget_get_allocation(GTK_WIDGET(item), &allocation);
  return wxRect(bar->GetScreenPosition() + wxPoint(x, y),
                wxSize(allocation.width, allocation.height));
}

bool ToolShown(wxToolBar* bar, int toolId) {
  GtkToolItem* item = ToolItem(bar, bar->GetToolPos(toolId));
  return item != nullptr && gtk_widget_get_mapped(GTK_WIDGET(item)) &&
         gtk_widget_get_child_visible(GTK_WIDGET(item));
}

void KeepOverflowArrowInStep(wxToolBar* bar) {
  GtkToolbar* toolbar = ToolbarWidget(bar);
  if (toolbar == nullptr) return;
  // The size each new size is laid out again at, once; the same size again ends the round.
  static const char* const kLaidOut = "kovi-laid-out-size";
  g_signal_connect(toolbar, "size-allocate",
                   G_CALLBACK(+[](GtkWidget* widget, GtkAllocation* allocation, gpointer) {
                     const auto size =
                         GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), kLaidOut));
                     const auto now = static_cast<guint>(allocation->width) << 16 |
                                      static_cast<guint>(allocation->height & 0xffff);
                     if (size == now) return;
                     g_object_set_data(G_OBJECT(widget), kLaidOut, GUINT_TO_POINTER(now));
                     g_idle_add_full(
                         G_PRIORITY_DEFAULT_IDLE,
                         +[](gpointer data) -> gboolean {
                           gtk_widget_queue_resize(GTK_WIDGET(data));
                           return G_SOURCE_REMOVE;
                         },
                         g_object_ref(widget), g_object_unref);
                   }),
                   nullptr);
}

bool FitToolLabels(wxToolBar* bar, int width) {
  GtkToolbar* toolbar = ToolbarWidget(bar);
  if (toolbar == nullptr) return false;
  static const char* const kLabelled = "kovi-labelled";
  const int count = gtk_toolbar_get_n_items(toolbar);
  std::vector<bool> before;
  // Every tool that had a label at first has it again, then the last ones give theirs up.
  for (int position = 0; position < count; ++position) {
    GtkToolItem* item = gtk_toolbar_get_nth_item(toolbar, position);
    before.push_back(gtk_tool_item_get_is_important(item));
    if (before.back())
      g_object_set_data(G_OBJECT(item), kLabelled, GINT_TO_POINTER(1));
    else if (g_object_get_data(G_OBJECT(item), kLabelled) != nullptr)
      gtk_tool_item_set_is_important(item, TRUE);
  }
  auto naturalWidth = [toolbar] {
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(GTK_WIDGET(toolbar), &minimum, &natural);
    return natural;
  };
  for (int position = count - 1; position >= 0 && naturalWidth() > width; --position) {
    GtkToolItem* item = gtk_toolbar_get_nth_item(toolbar, position);
    if (gtk_tool_item_get_is_important(item)) gtk_tool_item_set_is_important(item, FALSE);
  }
  for (int position = 0; position < count; ++position) {
    if (gtk_tool_item_get_is_important(gtk_toolbar_get_nth_item(toolbar, position)) !=
        before[static_cast<size_t>(position)])
      return true;
  }
  return false;
}

}  // namespace kovi::ui
