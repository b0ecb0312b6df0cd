// KoviRender MOVIE OUT.jpg: the picture of a movie, for the maker's worker. The movie is loaded
// in an off-screen web view exactly as the movie host loads it (its folder behind "kovi://res/",
// Flash through Ruffle); when the movie says it is drawn (FSCommand "koviDrawn"), or when it has
// been loaded for a while without saying so, the view is photographed into a JPEG.
// Exit status: 0 picture written, 1 no picture (missing movie, failed load or write, time up),
// 2 wrong use or no display.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "KoviRender/RenderSize.h"
#include "moviehost/FolderMovieSource.h"
#include "moviehost/MovieLocation.h"
#include "moviehost/MovieViewBinding.h"
#include "moviehost/SchemeUrl.h"
#include "platform/ExecutablePath.h"

namespace {

// After the page has loaded, how long a movie that never says "koviDrawn" gets to draw.
constexpr guint kDrawGraceMs = 3000;
// The whole run, start of the web engine included.
constexpr guint kTimeLimitMs = 45000;

struct Render {
  std::string output;
  WebKitWebView* view = nullptr;
  GMainLoop* loop = nullptr;
  int status = 1;
  bool snapping = false;
  guint graceTimer = 0;
};

void Finish(Render& render, int status) {
  render.status = status;
  g_main_loop_quit(render.loop);
}

void OnSnapshot(GObject* view, GAsyncResult* result, gpointer data) {
  auto& render = *static_cast<Render*>(data);
  GError* error = nullptr;
  cairo_surface_t* surface =
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!surface) {
    std::fprintf(stderr, "KoviRender: no picture of the movie: %s\n", error ? error->message : "");
    g_clear_error(&error);
    return Finish(render, 1);
  }
  int width = cairo_image_surface_get_width(surface),
      height = cairo_image_surface_get_height(surface);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
  cairo_surface_destroy(surface);
  bool saved = pixbuf && gdk_pixbuf_save(pixbuf, render.output.c_str(), "jpeg", &error, "quality",
                                         "90", nullptr);
  if (pixbuf) g_object_unref(pixbuf);
  if (!saved) {
    std::fprintf(stderr, "KoviRender: cannot write %s: %s\n", render.output.c_str(),
                 error ? error->message : "");
    g_clear_error(&error);
    return Finish(render, 1);
  }
  Finish(render, 0);
}

void Snap(Render& render) {
  if (render.snapping) return;
  render.snapping = true;
  webkit_web_view_get_snapshot(render.view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, OnSnapshot, &render);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: KoviRender MOVIE OUT.jpg\n\n"
      "Writes the picture of the movie as a JPEG.\n"
      "Exit status: 0 picture written, 1 no picture, 2 wrong use or no display.\n";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string movie = argv[1];
  std::error_code error;
  if (!std::filesystem::is_regular_file(movie, error)) {
    std::fprintf(stderr, "KoviRender: no movie at %s\n", movie.c_str());
    return 1;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "KoviRender: no display to render on\n");
    return 2;
  }
  std::string resources = kovi::platform::ExecutableFolder() + "SoftWareResources/FlashResources/";
  auto plan = kovi::PlanMovieLoad(movie, resources);
  if (!plan) return 1;
  kovi::RenderSize size = kovi::RenderSizeFor(movie);

  Render render;
  render.output = argv[2];
  render.loop = g_main_loop_new(nullptr, FALSE);
  GtkWidget* window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), size.width, size.height);
  render.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_widget_set_size_request(GTK_WIDGET(render.view), size.width, size.height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(render.view));
  gtk_widget_show_all(window);

  kovi::MovieViewCallbacks callbacks;
  callbacks.onFSCommand = [&render](const std::string& command, const std::string&) {
    if (command == "koviDrawn") Snap(render);
  };
  callbacks.onLoaded = [&render] {
    render.graceTimer = g_timeout_add(
        kDrawGraceMs,
        [](gpointer data) -> gboolean {
          Snap(*static_cast<Render*>(data));
          return G_SOURCE_REMOVE;
        },
        &render);
  };
  auto binding =
      std::make_unique<kovi::CMovieViewBinding>(render.view, kovi::LinkPolicy::Refuse, callbacks);
  auto source = std::make_shared<kovi::CFolderMovieSource>(plan->root);
  source->Mount("ruffle", resources + "ruffle");
  binding->Load(kovi::kResourceScheme, source, plan->url);

  g_timeout_add(
      kTimeLimitMs,
      [](gpointer data) -> gboolean {
        std::fprintf(stderr, "KoviRender: the movie did not load in time\n");
        Finish(*static_cast<Render*>(data), 1);
        return G_SOURCE_REMOVE;
      },
      &render);
  g_main_loop_run(render.loop);

  binding.reset();
  gtk_widget_destroy(window);
  g_main_loop_unref(render.loop);
  return render.status;
}
