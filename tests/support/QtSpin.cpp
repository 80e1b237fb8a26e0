#include "support/QtSpin.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include "support/TestTime.h"

bool spin_until(const std::function<bool()>& done, int guard_ms) {
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(scaled_ms(guard_ms));
  // The answer is the reading that ended the loop: asking again could meet a
  // state another thread has moved on from since.
  bool reached = done();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!reached && done()) {
      reached = true;
      loop.quit();
    }
  });
  poll.start(1);
  if (!reached) loop.exec();
  return reached;
}

void drain_posted_events(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}
