#pragma once
// The program's spine: the Qt environment, the application object, the
// start-up under the splash, the main window, the event loop and the
// ordered shutdown of the process-wide services.
//
// The rest of this folder: Startup, which makes the process-wide services in
// steps on a worker thread while SplashDialog shows each step's state;
// QtTranslations, Qt's own texts in the interface language; SharedGLContext,
// the context every GL context shares objects with; ApplicationNames, the
// names that place the settings file; UiMetrics, widget sizes from the
// screen's pixel ratio; AppIdentity, the window icons and the title banner;
// and StartupTimes, the marks the start-up benchmark reads.

#include <functional>

// Exit status when a start-up step failed or the first-run setup was refused.
constexpr int kStartupFailedExitStatus = 5;

// Runs the whole program; returns its exit status.
int run_application(int& argc, char** argv);
// Lets every widget's GL context share its objects with the others; called
// before the application object is made (the program and its benchmarks).
void share_gl_contexts();
// Registers the value types that travel through queued signals.
void register_meta_types();
// Creates, initialises and shows the main window.
void create_main_window();
// Applies "--fullscreen" and "--minimized" (whole arguments only) to the main
// window, from argument 1 on; every other argument is ignored.
void apply_window_state_options(int& argc, char** argv);
// Stops and joins the process-wide rendering pipeline, then shuts the PDF
// reader library down, in that order; the pipeline goes when no one else
// holds it. Runs once, after the event loop.
void shutdown_services();
// A script that runs once on the event loop after the main window is shown,
// before anything else happens in the loop (the end-to-end tests drive the
// program through its widgets with it); empty: none.
void set_main_window_script(std::function<void()> script);
