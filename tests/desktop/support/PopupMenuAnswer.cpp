#include "desktop/support/PopupMenuAnswer.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

void answer_next_popup_menu(std::function<void(QMenu*)> answer) {
  auto* timer = new QTimer();
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    timer->stop();
    timer->deleteLater();
    answer(menu);
  });
  timer->start(10);
}

QAction* menu_action_named(QMenu* menu, const char* text) {
  for (QAction* a : menu->actions())
    if (a->text() == QString::fromUtf8(text)) return a;
  return nullptr;
}
