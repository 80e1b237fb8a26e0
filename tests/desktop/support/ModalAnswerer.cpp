#include "desktop/support/ModalAnswerer.h"

#include <deque>

#include <QApplication>
#include <QKeyEvent>

struct ModalAnswerer::State {
  std::deque<Answer> answers;
  QPointer<QWidget> last;  // the dialog answered last, so it is not answered twice
};

ModalAnswerer::ModalAnswerer() : state_(std::make_unique<State>()) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
  timer_.start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::then(Answer answer) { state_->answers.push_back(std::move(answer)); }

int ModalAnswerer::pending() const { return static_cast<int>(state_->answers.size()); }

void ModalAnswerer::poll() {
  if (state_->answers.empty()) return;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == state_->last || !modal->isVisible()) return;
  state_->last = modal;
  Answer answer = std::move(state_->answers.front());
  state_->answers.pop_front();
  ++answered_;
  answer(modal);
}

void press_key(QWidget* widget, int key) {
  QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}
