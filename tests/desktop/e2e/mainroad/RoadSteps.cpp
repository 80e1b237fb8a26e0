#include "RoadSteps.h"

#include <string>
#include <utility>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/startup/RunApplication.h"

namespace road_steps {

bool wait_for(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

void when_shown(std::function<QWidget*()> match, std::function<void(QWidget*)> act, int ms) {
  auto* timer = new QTimer;
  auto* elapsed = new QElapsedTimer;
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* w = match();
    if (w || elapsed->elapsed() > ms) {
      timer->stop();
      timer->deleteLater();
      delete elapsed;
      if (w) act(w);
    }
  });
  timer->start(50);
}

int run_program_with(std::function<void()> script) {
  set_main_window_script(std::move(script));
  std::string name = "vindral";
  char* argv[] = {name.data(), nullptr};
  int argc = 1;
  const int status = run_application(argc, argv);
  set_main_window_script(nullptr);
  return status;
}

bool wait_for_editor(QWidget* main, EditorWindow*& editor, EditorWidget*& canvas, int ms) {
  return wait_for([&] {
    const auto editors = children_of_type<EditorWindow>(main);
    editor = editors.empty() ? nullptr : editors.front();
    const auto canvases = editor ? children_of_type<EditorWidget>(editor) : std::vector<EditorWidget*>();
    canvas = canvases.empty() ? nullptr : canvases.front();
    return canvas && editor->window_state == EditorWindow::Ready && canvas->isVisible();
  }, ms);
}

}  // namespace road_steps
