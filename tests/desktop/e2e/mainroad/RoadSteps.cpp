#include "RoadSteps.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "base/files/StoredTextCodec.h"
#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/export/CsvXlsxExportOptionsDialog.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/startup/ApplicationNames.h"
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

void drag(QWidget* canvas, QPoint from, QPoint to) {
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 12; ++i) {
    const QPoint p = from + (to - from) * i / 12;
    QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::qWait(15);
  }
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
}

QToolButton* tool_button(QToolBar* bar, const QString& tool_tip) {
  for (QToolButton* b : bar->findChildren<QToolButton*>())
    if (b->toolTip() == tool_tip || (b->defaultAction() && b->defaultAction()->toolTip() == tool_tip)) return b;
  return nullptr;
}

void click_indicator(QAbstractButton* button) {
  if (button) QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QAction* menu_entry(const QString& text) {
  for (QAction* menu : MainWindow::get_instance()->menuBar()->actions())
    if (menu->menu())
      for (QAction* a : menu->menu()->actions())
        if (QString(a->text()).remove(QChar('&')).startsWith(text)) return a;
  return nullptr;
}

QAction* action_with_text(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

void click_topic(QtDialogPreferences* dialog, int32_t id) {
  QTreeView* tree = dialog->tree_view();
  const QModelIndex index = dialog->topics_model()->index_of_id(id);
  tree->scrollTo(index);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

void type_into_next_file_dialog(const QString& path, std::string* problem) {
  *problem = "no file dialog";
  auto* timer = new QTimer;
  auto* elapsed = new QElapsedTimer;
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    QFileDialog* dialog = visible_top_level<QFileDialog>();
    if (!dialog && elapsed->elapsed() < 30000) return;
    timer->stop();
    timer->deleteLater();
    delete elapsed;
    if (!dialog) return;
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!edit) {
      *problem = "the file dialog has no name field";
      dialog->reject();
      return;
    }
    dialog->activateWindow();
    QTest::qWaitForWindowActive(dialog, 5000);
    edit->setFocus();
    // Typed as a full path, the name field may keep only the name while the
    // dialog's folder stays where it was (seen under load): the folder is
    // chosen first, and the name typed into it.
    const QFileInfo target(path);
    dialog->setDirectory(target.absolutePath());
    edit->clear();
    QTest::keyClicks(edit, target.fileName());
    const auto typed_right = [&] { return dialog->directory().absoluteFilePath(edit->text()) == path; };
    if (!QTest::qWaitFor(typed_right, 5000)) {
      *problem =
          "typed \"" + edit->text().toStdString() + "\" in " + dialog->directory().absolutePath().toStdString();
      dialog->reject();
      return;
    }
    problem->clear();
    QTest::keyClick(edit, Qt::Key_Return);
  });
  timer->start(50);
}

void write_config(const QString& root, const char* name, const nlohmann::json& document) {
  const QString dir = root + "/config/" + kOrganizationName + "/Vindral/settings";
  QDir().mkpath(dir);
  const std::vector<uint8_t> bytes = StoredTextCodec::encode(document.dump(), 1).value();
  QFile out(dir + "/" + name);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ADD_FAILURE() << "cannot write " << out.fileName().toStdString();
    return;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

int folder_row(const FileBrowserModel& model, const std::string& name) {
  for (size_t i = 0; i < model.entries.entries.size(); ++i)
    if (model.entries.entries[i].name == name) return static_cast<int>(i);
  return -1;
}

void close_next_finished_message(QString* text) {
  when_shown([] { return visible_top_level<QMessageBox>("ExportFinishedMessage"); },
             [text](QWidget* w) {
               auto* box = static_cast<QMessageBox*>(w);
               if (text) *text = box->text();
               box->button(QMessageBox::Ok)->click();
             },
             120000);
}

void choose_table_in_next_choice(const QString& table, std::string* problem) {
  *problem = "the table choice did not show";
  when_shown([] { return visible_top_level<CsvXlsxExportOptionsDialog>(); },
             [=](QWidget* w) {
               auto* dialog = static_cast<CsvXlsxExportOptionsDialog*>(w);
               QComboBox* box = dialog->comboBox_tableSpec;
               const int index = box->findText(table);
               if (index < 0) {
                 *problem = "the table choice offers no " + table.toStdString();
                 return dialog->reject();
               }
               box->setFocus();
               for (int step = 0; step < 10 && box->currentIndex() < index; ++step) QTest::keyClick(box, Qt::Key_Down);
               for (int step = 0; step < 10 && box->currentIndex() > index; ++step) QTest::keyClick(box, Qt::Key_Up);
               if (box->currentIndex() != index) {
                 *problem = "the table cannot be chosen";
                 return dialog->reject();
               }
               problem->clear();
               QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
             });
}

std::string export_through_context_menu(FileBrowserWidget* dock, const std::string& folder, const QString& entry) {
  QTreeView* tree = dock->treeView_folders;
  const int row = folder_row(*dock->folder_model(), folder);
  if (row < 0) return "the dock does not list the folder";
  const QModelIndex index = dock->folder_model()->index(row, 0);
  tree->scrollTo(index);
  QWidget* window = tree->window();
  const QPoint at = tree->viewport()->mapTo(window, tree->visualRect(index).center());

  // Shared with the timer, which may outlive this call when no menu comes.
  auto problem = std::make_shared<std::string>("no context menu");
  auto* timer = new QTimer;
  auto* elapsed = new QElapsedTimer;
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu && elapsed->elapsed() < 10000) return;
    timer->stop();
    timer->deleteLater();
    delete elapsed;
    if (!menu) return;
    QAction* exports = action_with_text(menu, "Export");
    if (!exports || !exports->menu()) {
      *problem = "the context menu has no Export submenu";
      return void(menu->close());
    }
    QMenu* sub = exports->menu();
    // A click on "Export" opens the submenu.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(exports).center());
    if (!wait_for([sub] { return sub->isVisible(); }, 5000)) {
      *problem = "the Export submenu did not open";
      return void(menu->close());
    }
    QAction* chosen = action_with_text(sub, entry);
    if (!chosen || !chosen->isEnabled()) {
      *problem = "the Export submenu has no enabled " + entry.toStdString();
      return void(menu->close());
    }
    problem->clear();
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->actionGeometry(chosen).center());
  });
  timer->start(20);
  // Through the window, as the display delivers it: the press both selects
  // the row and asks for the context menu.
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  return problem->empty() ? std::string() : entry.toStdString() + ": " + *problem;
}

}  // namespace road_steps
