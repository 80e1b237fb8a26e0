#pragma once
// Steps the end-to-end roads share: waiting on the program's event loop,
// answering a window once it shows (a modal dialog included), and finding
// the program's windows.

#include <functional>
#include <vector>

#include <QApplication>
#include <QString>
#include <QWidget>

class EditorWidget;
class EditorWindow;

namespace road_steps {

// Processes events until done() holds or ms have passed.
bool wait_for(const std::function<bool()>& done, int ms);

// Acts once on the first visible top-level widget that match accepts, from a
// timer, so that it also reaches a modal dialog whose event loop holds the
// caller; gives up after ms.
void when_shown(std::function<QWidget*()> match, std::function<void(QWidget*)> act, int ms = 30000);

// The first visible top-level widget of type T (named object_name, when given).
template <typename T>
T* visible_top_level(const QString& object_name = QString()) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    T* t = qobject_cast<T*>(w);
    if (t && t->isVisible() && (object_name.isEmpty() || t->objectName() == object_name)) return t;
  }
  return nullptr;
}

// The widgets of type T below parent (the shell's windows carry no meta
// object of their own, so qobject_cast cannot tell them apart).
template <typename T>
std::vector<T*> children_of_type(QWidget* parent) {
  std::vector<T*> out;
  for (QWidget* w : parent->findChildren<QWidget*>())
    if (T* t = dynamic_cast<T*>(w)) out.push_back(t);
  return out;
}

// Runs the program as "vindral" without arguments, with script run on its
// event loop once the main window is up; the program's exit status.
int run_program_with(std::function<void()> script);

// Waits until main holds an editor window that is ready and shows its
// canvas; both are set from the first editor window; false after ms.
bool wait_for_editor(QWidget* main, EditorWindow*& editor, EditorWidget*& canvas, int ms);

}  // namespace road_steps
