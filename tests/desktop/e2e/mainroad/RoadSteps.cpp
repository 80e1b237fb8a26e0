#include "RoadSteps.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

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

}  // namespace road_steps
