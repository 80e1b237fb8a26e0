#pragma once
// The main of the GL benchmarks: a real GL context needs an X display, and
// Qt's offscreen platform offers no GL 3.0 functions, so the X platform is
// chosen, in software, unless the environment says otherwise.
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

// Runs the registered benchmarks under a GUI application (App: a
// QApplication for benchmarks that show widgets); name is the program's
// name for the message when there is no display.
template <class App = QGuiApplication>
int run_gl_benchmarks(int argc, char** argv, const char* name) {
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "%s needs an X display (see bench/README.md)\n", name);
    return 1;
  }
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
