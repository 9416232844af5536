// gtk-host [FOLDER]: the Mosaro control inside a GTK 3 window on X11. A row of buttons switches the
// control's display mode through automation beside a text field of GTK's own; the label below follows
// the selection (the host's SelectionChanged). GLib's loop drives the platform (PlatformLoop); the
// control's window lives inside a drawing area's native X window and follows its size.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedded_view.h"
#include "layout_file.h"
#include "picture_host.h"
#include "platform_loop.h"

// After the platform's headers: Xlib's macros (Bool, None) would change their names.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

// GdkPixbuf decodes the picture at the size that fits the box (JPEG scales while decoding).
std::optional<examples::Thumbnail> Decode(const std::string& path, int box_width, int box_height) {
  int full_width = 0, full_height = 0;
  if (!gdk_pixbuf_get_file_info(path.c_str(), &full_width, &full_height)) return std::nullopt;
  GdkPixbuf* loaded = gdk_pixbuf_new_from_file_at_scale(path.c_str(), box_width, box_height, TRUE, nullptr);
  if (!loaded) return std::nullopt;
  GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(loaded);
  g_object_unref(loaded);
  if (!upright) return std::nullopt;
  examples::Thumbnail t{gdk_pixbuf_get_width(upright), gdk_pixbuf_get_height(upright), full_width, full_height, {}};
  const int channels = gdk_pixbuf_get_n_channels(upright), stride = gdk_pixbuf_get_rowstride(upright);
  const guchar* bytes = gdk_pixbuf_read_pixels(upright);
  t.pixels.reserve(static_cast<std::size_t>(t.width) * t.height);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      const guchar* p = bytes + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
      t.pixels.push_back((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    }
  g_object_unref(upright);
  return t;
}

struct Host {
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  GtkWidget* field = nullptr;
  GtkWidget* status = nullptr;
  std::vector<GtkWidget*> mode_buttons;
  platform::ComPtr<examples::PictureHost> pictures;
  std::unique_ptr<examples::EmbeddedView> view;
  std::unique_ptr<PlatformLoop> loop;
  examples::LayoutFile layout;
  int mode = 1;

  void element(const char* name, GtkWidget* widget) {
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, window, 0, 0, &x, &y);
    layout.element(name, x, y, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
  }
  void report() {
    if (!view) return;
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
    const RECT c = view->control_screen_rect();
    layout.element("control", c.left - ox, c.top - oy, c.right - c.left, c.bottom - c.top);
    element("status", status);
    element("edit", field);
    for (std::size_t i = 0; i < mode_buttons.size(); ++i) element(("mode-" + std::to_string(i)).c_str(), mode_buttons[i]);
    layout.text("status", gtk_label_get_text(GTK_LABEL(status)));
    layout.text("edit", gtk_entry_get_text(GTK_ENTRY(field)));
    layout.state(view->control().GetCount(), view->control().GetSelCount(), mode, false);
    layout.flush();
  }
  void selection_changed() {
    const auto names = pictures->selected_names();
    std::string text = names.empty() ? "Nothing selected" : std::to_string(names.size()) + " selected:";
    for (const std::string& name : names) text += " " + name;
    gtk_label_set_text(GTK_LABEL(status), text.c_str());
  }
};

// A press on any of GTK's own windows gives the keyboard back to GTK's window (a click in the
// control takes it: that press goes to the control's window, never to GTK).
GdkFilterReturn ReturnFocus(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (static_cast<XEvent*>(native)->type == ButtonPress && host->loop) {
    SetForeignFocus(gdk_x11_window_get_xid(gtk_widget_get_window(host->window)));
    host->loop->schedule();
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  // The control's window is an X window inside GTK's: GTK must run on X11, with core input events
  // (which the focus filter reads).
  gdk_set_allowed_backends("x11");
  gdk_disable_multidevice();
  gtk_init(&argc, &argv);
  const std::string folder = argc > 1 ? argv[1] : ".";

  Host host;
  host.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(host.window), ("Mosaro GTK host - " + folder).c_str());
  gtk_window_set_default_size(GTK_WINDOW(host.window), 900, 600);
  g_signal_connect(host.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* tools = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  for (int mode = 0; mode < 5; ++mode) {
    GtkWidget* button = gtk_button_new_with_label(("Mode " + std::to_string(mode)).c_str());
    g_object_set_data(G_OBJECT(button), "mode", GINT_TO_POINTER(mode));
    g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkWidget* b, gpointer data) {
                       auto* h = static_cast<Host*>(data);
                       h->mode = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "mode"));
                       if (h->view) h->view->control().SetDispMode(h->mode);
                       if (h->loop) h->loop->schedule();
                     }),
                     &host);
    gtk_box_pack_start(GTK_BOX(tools), button, FALSE, FALSE, 0);
    host.mode_buttons.push_back(button);
  }
  host.field = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(host.field), "Note");
  gtk_box_pack_start(GTK_BOX(tools), host.field, FALSE, FALSE, 8);
  host.area = gtk_drawing_area_new();
  gtk_widget_set_size_request(host.area, 160, 120);
  host.status = gtk_label_new("Nothing selected");
  gtk_widget_set_halign(host.status, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(column), tools, FALSE, FALSE, 2);
  gtk_box_pack_start(GTK_BOX(column), host.area, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(column), host.status, FALSE, FALSE, 2);
  gtk_container_add(GTK_CONTAINER(host.window), column);
  gtk_widget_show_all(host.window);

  // The drawing area's window made a real X window of its own, for the control's window to live in.
  GdkWindow* area_window = gtk_widget_get_window(host.area);
  if (!area_window || !GDK_IS_X11_WINDOW(area_window) || !gdk_window_ensure_native(area_window)) {
    std::fprintf(stderr, "gtk-host: GTK does not run on X11 here\n");
    return 1;
  }
  // GTK's own connection made that window: it must exist on the server before ours looks at it.
  gdk_display_sync(gdk_window_get_display(area_window));
  host.pictures = platform::ComObject<host::ThumbHostInterface>::Create<examples::PictureHost>(folder, Decode);
  auto created = examples::EmbeddedView::create(gdk_x11_window_get_xid(area_window), *host.pictures.Get());
  if (!created) {
    std::fprintf(stderr, "gtk-host: %s\n", created.error().message.c_str());
    return 1;
  }
  host.view = std::move(*created);
  host.pictures->on_selection_changed = [&host] { host.selection_changed(); };
  host.loop = std::make_unique<PlatformLoop>([&host] { host.report(); });
  g_signal_connect(host.field, "changed", G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<Host*>(data)->report(); }),
                   &host);
  g_signal_connect(host.area, "size-allocate",
                   G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer data) {
                     if (auto* h = static_cast<Host*>(data); h->loop) h->loop->schedule();
                   }),
                   &host);
  gdk_window_add_filter(nullptr, ReturnFocus, &host);

  gtk_main();
  gdk_window_remove_filter(nullptr, ReturnFocus, &host);
  host.loop.reset();
  host.view.reset();  // the control goes before the host it uses
  return 0;
}
