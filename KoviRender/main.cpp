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
#include "language/MessageCatalogue.h"
#include "language/TextMarker.h"
#include "moviehost/FolderMovieSource.h"
#include "moviehost/MovieLocation.h"
#include "moviehost/MovieViewBinding.h"
#include "moviehost/SchemeUrl.h"
#include "platform/ExecutablePath.h"
#include "protocol/MakerProtocol.h"

namespace {

// One line on standard error, in the program's language.
void Say(const std::string& text) { std::fprintf(stderr, "KoviRender: %s\n", text.c_str()); }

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
    Say(kovi::Filled(kovi::Tr(N_("没有得到影片的画面：{reason}")),
                     {{"{reason}", error ? error->message : ""}}));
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
    Say(kovi::Filled(kovi::Tr(N_("无法写入 {file}：{reason}")),
                     {{"{file}", render.output}, {"{reason}", error ? error->message : ""}}));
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
  kovi::StartCommandLineTranslations("", kovi::platform::ExecutableFolder() + "locale");
  const std::string usage =
      kovi::Tr(N_("用法：")) + "KoviRender MOVIE OUT.jpg\n\n" +
      kovi::Tr(N_("把影片的画面写成 JPEG 图片。")) + "\n" +
      kovi::Tr(N_("退出状态：0 图片已写出，1 没有图片，2 用法错误或没有显示。")) + "\n";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(usage.c_str(), stderr);
    return 2;
  }
  std::string movie = argv[1];
  std::error_code error;
  if (!std::filesystem::is_regular_file(movie, error)) {
    Say(kovi::Filled(kovi::Tr(N_("找不到影片 {movie}")), {{"{movie}", movie}}));
    return 1;
  }
  if (!gtk_init_check(&argc, &argv)) {
    Say(kovi::Tr(N_("没有可以绘制的显示")));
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
    if (command == kovi::playercommand::kKoviDrawn) Snap(render);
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
        Say(kovi::Tr(N_("影片没有按时载入")));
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
