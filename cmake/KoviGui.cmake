# The windowed programs' toolkit: wxWidgets 3.2 (GTK 3) with its web view, and WebKitGTK for
# the calls wx has no API for. Targets link KoviWx and/or PkgConfig::WEBKIT.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS webview core base)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.0)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

add_library(KoviWx INTERFACE)
target_include_directories(KoviWx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(KoviWx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(KoviWx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(KoviWx INTERFACE ${wxWidgets_LIBRARIES})

# Window tests share one ASan setting: the toolkit and the web engine are not built with the
# sanitizer and keep caches alive until exit, which the leak checker would report as ours.
set(KOVI_GUI_TEST_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
