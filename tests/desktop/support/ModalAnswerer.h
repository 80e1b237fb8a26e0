#pragma once
// Answers the modal dialogs a test opens: each queued answer waits for the
// next new modal widget (checked from the event loop of that dialog's exec)
// and is called with it; the answer closes it (a key, a button click, done()).

#include <functional>
#include <memory>

#include <QPointer>
#include <QTimer>
#include <QWidget>

class ModalAnswerer {
 public:
  using Answer = std::function<void(QWidget*)>;

  ModalAnswerer();
  ~ModalAnswerer();
  ModalAnswerer(const ModalAnswerer&) = delete;
  ModalAnswerer& operator=(const ModalAnswerer&) = delete;

  // Queues answer for the next modal widget that opens.
  void then(Answer answer);
  // The number of answers given so far.
  int answered() const { return answered_; }
  // The number of answers still waiting for a dialog.
  int pending() const;

 private:
  void poll();

  struct State;
  std::unique_ptr<State> state_;
  QTimer timer_;
  int answered_ = 0;
};

// Sends a key press and release to widget (the focus widget inside it when there is one).
void press_key(QWidget* widget, int key);
