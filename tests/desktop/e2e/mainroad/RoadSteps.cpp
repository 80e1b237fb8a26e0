/*
 * Drives the running Qt program from inside its own process, the way a user would, with real
 * clicks, keys and dialog answers. A script handed to the program's main window runs inside the
 * event loop, and most steps wait by polling a condition while events go on being handled. Since a
 * modal dialog holds up the code that opens it, the answering steps are called before the dialog
 * opens: they leave a timer or a queued answer behind and return at once. Such a step usually
 * writes a pessimistic text into the caller's problem string first and clears it only once the
 * answer is about to be accepted, so an empty string means success.
 */
#include "RoadSteps.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "base/files/StoredTextCodec.h"
#include "editcore/editor/EditCore.h"
#include "desktop/editor/EditorWidget.h"
#include "editcore/editor/EditCore.h"
#include "desktop/editor/EditorWindow.h"
#include "desktop/export/CsvXlsxExportOptionsDialog.h"
#include "desktop/export/DialogImageExport.h"
#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/library/FileBrowserModel.h"
#include "desktop/library/FileBrowserWidget.h"
#include "desktop/mainwindow/MainWindow.h"
#include "desktop/prefs/PrefTopicsTreeModel.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/startup/ApplicationNames.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/ModalAnswerer.h"
#include "ProgramHome.h"
#include "support/TestTime.h"

namespace road_steps {

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of 0, and one that turns true during the last pause still counts. The limit passes through
// scaled_ms, so callers give unscaled times.
bool wait_for(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > scaled_ms(ms)) return false;
    // Handles events while pausing; a plain sleep would keep the program from ever reaching the
    // awaited state.
    QTest::qWait(20);
  }
  return true;
}

// Finds the toolbar button by its shortcut, the last match winning, and returns false without
// pressing anything when the canvas has no core, no button carries the key or the window cannot
// take keys.
bool press_tool_key(EditorWidget* canvas, Qt::Key key, int ms) {
  const std::shared_ptr<EditCore> core = canvas->get_editcore();
  MainWindow* main = MainWindow::get_instance();
  auto* tools = main ? main->findChild<QToolBar*>("Tools-Toolbar") : nullptr;
  QToolButton* button = nullptr;
  if (tools)
    for (QToolButton* b : tools->findChildren<QToolButton*>())
      if (b->shortcut() == QKeySequence(key)) button = b;
  if (!core || !button) return false;
  // The tool keys are the window's shortcuts: the canvas need not have the focus.
  if (!wait_ready_for_keys(canvas->window(), ms).empty()) return false;
  // The click itself, not the checked look: the key may arm the tool that
  // is armed already.
  bool clicked = false;
  const QMetaObject::Connection heard =
      QObject::connect(button, &QAbstractButton::clicked, [&clicked] { clicked = true; });
  QTest::keyClick(canvas, key);
  // The click shows that the key reached the button, the interaction that the core has a tool in
  // hand; both must hold within the limit.
  const bool armed = wait_for([&] { return clicked && core->get_tool_interaction() != nullptr; }, ms);
  // The handler writes to a local variable by reference, so it has to be gone before this function
  // returns.
  QObject::disconnect(heard);
  return armed;
}

// Returns at once and looks for the widget every 50 ms, also from within the event loop of a modal
// dialog. The act runs at most once. When the time runs out it does not run at all, which a caller
// notices only through something it set beforehand.
void when_shown(std::function<QWidget*()> match, std::function<void(QWidget*)> act, int ms) {
  auto* timer = new QTimer;
  auto* elapsed = new QElapsedTimer;
  elapsed->start();
  // Captured by copy, because the timer fires after this function has returned.
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* w = match();
    if (w || elapsed->elapsed() > scaled_ms(ms)) {
      // Stopped before the act runs: the act may handle events itself, and another timeout would
      // then use the deleted clock and answer twice.
      timer->stop();
      timer->deleteLater();
      delete elapsed;
      if (w) act(w);
    }
  });
  timer->start(50);
}

// The script is registered first because run_application blocks until the program ends; its status
// is passed on to the caller.
int run_program_with(std::function<void()> script) {
  set_main_window_script(std::move(script));
  std::string name = "vindral";
  char* argv[] = {name.data(), nullptr};
  int argc = 1;
  const int status = run_application(argc, argv);
  // Drops the script with all it captured, so that a later run in the same process does not start
  // it again.
  set_main_window_script(nullptr);
  return status;
}

// Both output pointers are looked up anew at each poll, so they follow a window that is replaced
// meanwhile. After a false result they may be null or point to an editor that is not ready yet.
bool wait_for_editor(QWidget* main, EditorWindow*& editor, EditorWidget*& canvas, int ms) {
  return wait_for([&] {
    const auto editors = children_of_type<EditorWindow>(main);
    editor = editors.empty() ? nullptr : editors.front();
    const auto canvases = editor ? children_of_type<EditorWidget>(editor) : std::vector<EditorWidget*>();
    canvas = canvases.empty() ? nullptr : canvases.front();
    return canvas && editor->window_state == EditorWindow::Ready && canvas->isVisible();
  }, ms);
}

bool wait_for_canvas_shown(EditorWidget* canvas, int ms) {
  return wait_for([canvas] { return canvas->has_drawn_complete_frame(); }, ms);
}

// Without these two variables Qt does not pick a desktop theme that brings native file dialogs.
// The file dialog steps need Qt's own dialog, whose fields they find by object name. Qt chooses
// the theme when the application object is created, so this has to come earlier.
QString use_home_with_qt_dialogs(const QString& root) {
  const QString settings = use_program_home(root);
  qunsetenv("XDG_CURRENT_DESKTOP");
  qunsetenv("QT_QPA_PLATFORMTHEME");
  return settings;
}

// The limit goes to Qt as given, without scaled_ms.
bool activate(QWidget* window, int ms) {
  window->activateWindow();
  return QTest::qWaitForWindowActive(window, ms);
}

namespace {

std::string describe_widget(const QWidget* w) {
  if (!w) return "nothing";
  std::string text = w->metaObject()->className();
  if (!w->objectName().isEmpty()) text += " \"" + w->objectName().toStdString() + "\"";
  return text;
}

}  // namespace

// Names the first thing that would keep typed keys from the target, from the strongest claim to
// the weakest: popup, foreign modal dialog, inactive window, focus elsewhere. An empty string
// means the keys will arrive.
std::string keys_blocked(QWidget* target) {
  if (QWidget* popup = QApplication::activePopupWidget()) return "the popup " + describe_widget(popup) + " is open";
  // A modal dialog that contains the target is no obstacle; a different one is.
  if (QWidget* modal = QApplication::activeModalWidget())
    if (modal != target->window()) return "the dialog " + describe_widget(modal) + " is open";
  if (QApplication::activeWindow() != target->window())
    return "the active window is " + describe_widget(QApplication::activeWindow()) + ", not " +
           describe_widget(target->window());
  // A target that is itself a window passes without this check, since one of its children may
  // rightly hold the focus.
  if (target != target->window() && QApplication::focusWidget() != target)
    return describe_widget(QApplication::focusWidget()) + " has the focus, not " + describe_widget(target);
  return std::string();
}

// Returns an empty string once keys will arrive, otherwise the reason found at the last poll. It
// asks for window activation but never sets the focus, so a child target has to be given that by
// the caller.
std::string wait_ready_for_keys(QWidget* target, int ms) {
  QElapsedTimer asked;
  std::string why;
  const bool ready = wait_for([&] {
    why = keys_blocked(target);
    if (why.empty()) return true;
    const bool nothing_holds_keys = !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
    // Activation is asked for at once and then again only after more than 500 ms, giving the
    // window system time to respond. With a popup or modal dialog open it would not help.
    if (nothing_holds_keys && QApplication::activeWindow() != target->window() &&
        (!asked.isValid() || asked.elapsed() > 500)) {
      target->window()->activateWindow();
      asked.start();
    }
    return false;
  }, ms);
  return ready ? std::string() : why;
}

// Returns before the window closes, so the caller can finish its own work with it. With the window
// as context, the timer does nothing if the window is destroyed first.
void close_soon(QWidget* window) {
  QTimer::singleShot(200, window, [window] { window->close(); });
}

// Records the failure without throwing and asks the event loop to end with code 3. The calling
// code goes on running and must return by itself.
void fail(const std::string& why) {
  ADD_FAILURE() << why;
  QApplication::exit(3);
}

// Both ends are in the widget's coordinates. With steps at 0 there is a press and a release but no
// movement.
void drag(QWidget* widget, QPoint from, QPoint to, int steps) {
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last point land exactly on the end: from (10,10) to
    // (110,60) in 5 steps gives (30,20), (50,30), (70,40), (90,50), (110,60).
    const QPoint p = from + (to - from) * i / steps;
    // A move event has no button of its own; the held left button is what lets the widget see a
    // drag.
    QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::qWait(15);
  }
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

// Areas outside the blocks are black, and a later block covers an earlier one. JPEG is lossy, so
// colours read back, above all near block edges, need a tolerance.
QByteArray blocks_jpeg(QSize size, const std::vector<std::pair<QRect, QColor>>& blocks) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  for (const auto& [rect, colour] : blocks) painter.fillRect(rect, colour);
  // The painter has to let go of the image before it is saved.
  painter.end();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return jpeg;
}

// Gives the first match, or -1; the position in the entries serves directly as the model row.
int row_named(const FileBrowserModel& model, const std::string& name) {
  for (size_t i = 0; i < model.entries.entries.size(); ++i)
    if (model.entries.entries[i].name == name) return static_cast<int>(i);
  return -1;
}

bool wait_for_folder_row(FileBrowserWidget* dock, const std::string& name, int ms) {
  return wait_for([&] { return row_named(*dock->folder_model(), name) >= 0; }, ms);
}

// True means that the double click was sent, not that the folder's contents have been listed; wait
// for one of its rows next.
bool open_folder_row(FileBrowserWidget* dock, const std::string& name) {
  if (!wait_for_folder_row(dock, name)) return false;
  QTreeView* tree = dock->treeView_folders;
  // Looked up after the wait, because rows may have moved while the listing filled.
  const QModelIndex folder = dock->folder_model()->index(row_named(*dock->folder_model(), name), 0);
  QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(folder).center());
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(folder).center());
  return true;
}

// Looks at the button's own tool tip and at that of its default action; the first match wins, null
// when there is none.
QToolButton* tool_button(QToolBar* bar, const QString& tool_tip) {
  for (QToolButton* b : bar->findChildren<QToolButton*>())
    if (b->toolTip() == tool_tip || (b->defaultAction() && b->defaultAction()->toolTip() == tool_tip)) return b;
  return nullptr;
}

void click_indicator(QAbstractButton* button) {
  // Aims at the indicator near the left edge, not the middle, which may lie beyond a short label:
  // a button 20 pixels high is clicked at (6,10).
  if (button) QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Searches one level below the menu bar and matches the beginning of the text without its mnemonic
// marks, so "Export" finds "&Export..." too. The first match wins.
QAction* menu_entry(const QString& text) {
  for (QAction* menu : MainWindow::get_instance()->menuBar()->actions())
    if (menu->menu())
      for (QAction* a : menu->menu()->actions())
        if (QString(a->text()).remove(QChar('&')).startsWith(text)) return a;
  return nullptr;
}

// Compares the whole text, mnemonic marks included, unlike menu_entry.
QAction* action_with_text(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// The problem string is written to later from the timer, so it must outlive the answer.
void answer_next_file_dialog(const QString& path, std::string* problem, std::function<void(QFileDialog*)> before,
                             int ms) {
  *problem = "no file dialog";
  when_shown([] { return visible_top_level<QFileDialog>(); },
             [=](QWidget* w) {
               auto* dialog = static_cast<QFileDialog*>(w);
               if (before) before(dialog);
               auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
               auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
               QPushButton* accept = nullptr;
               if (buttons)
                 for (QAbstractButton* b : buttons->buttons())
                   if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = qobject_cast<QPushButton*>(b);
               if (!edit || !accept) {
                 *problem = "the file dialog has no name field or no accept button";
                 // Rejecting ends the dialog's modal loop; otherwise the code that opened it would
                 // stay blocked.
                 return dialog->reject();
               }
               // Without a window manager the dialog is made active here.
               (void)activate(dialog, 5000);
               edit->setFocus();
               // Typed as a full path, the name field may keep only the name while
               // the dialog's folder stays where it was (seen under load): the
               // folder is chosen first, and the name typed into it.
               const QFileInfo target(path);
               // For "/tmp/a/pic.png" the folder becomes "/tmp/a" and the field gets "pic.png"; a
               // relative path goes into the field unchanged.
               if (target.isAbsolute()) dialog->setDirectory(target.absolutePath());
               // Set, not typed: the name completer's list, once it shows, takes
               // keys for itself (seen in the sanitizer build after other roads).
               edit->setText(target.isAbsolute() ? target.fileName() : path);
               const auto typed_right = [&] {
                 return edit->text() == path || dialog->directory().absoluteFilePath(edit->text()) == path;
               };
               if (!QTest::qWaitFor(typed_right, scaled_ms(5000))) {
                 *problem = "the name field holds \"" + edit->text().toStdString() + "\" in " +
                            dialog->directory().absolutePath().toStdString();
                 return dialog->reject();
               }
               if (!QTest::qWaitFor([&] { return accept->isEnabled(); }, scaled_ms(5000))) {
                 *problem = "the file dialog's " + accept->text().toStdString() + " button stayed disabled";
                 return dialog->reject();
               }
               // Settled before the click, which may handle further events or open a follow-up
               // question before it returns.
               problem->clear();
               accept->click();
             },
             ms);
}

void answer_next_message_box(QMessageBox::StandardButton button, std::function<void(QMessageBox*)> seen,
                             const QString& object_name, int ms) {
  when_shown([object_name] { return visible_top_level<QMessageBox>(object_name); },
             [=](QWidget* w) {
               auto* box = static_cast<QMessageBox*>(w);
               if (seen) seen(box);
               // A box without the wanted button is rejected, so that it does not block the
               // program; the caller is not told.
               if (QAbstractButton* b = box->button(button))
                 b->click();
               else
                 box->reject();
             },
             ms);
}

void click_topic(QtDialogPreferences* dialog, int32_t id) {
  QTreeView* tree = dialog->tree_view();
  const QModelIndex index = dialog->topics_model()->index_of_id(id);
  // The row has to be in view before its rectangle can be used for a click.
  tree->scrollTo(index);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

// Creates missing folders and replaces an existing file. If the file cannot be opened, the test is
// marked as failed but continues.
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

void close_next_finished_message(QString* text) {
  when_shown([] { return visible_top_level<QMessageBox>("ExportFinishedMessage"); },
             [text](QWidget* w) {
               auto* box = static_cast<QMessageBox*>(w);
               // Read before the click closes the box; a null text means the caller does not want
               // it. The long limit covers the export that runs before the message.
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
               // At most one of the two loops moves: from row 0 to row 3 it takes three Down
               // presses and no Up. A row more than 10 steps away is reported as not choosable.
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

// Does not wait for the listing, so the folder must already be in the dock. Returns an empty
// string on success, otherwise what went wrong.
std::string export_through_context_menu(FileBrowserWidget* dock, const std::string& folder, const QString& entry) {
  const int row = row_named(*dock->folder_model(), folder);
  if (row < 0) return "the dock does not list the folder";
  return export_through_context_menu_at(dock->treeView_folders, dock->folder_model()->index(row, 0), entry);
}

std::string export_through_context_menu_at(QAbstractItemView* tree, const QModelIndex& index, const QString& entry) {
  return choose_in_context_menu_at(tree, index, "Export", entry);
}

// The timer is started before the right click because the open menu runs its own event loop, and
// the timer picks the entry from inside it. The result is read straight after the click, so the
// menu has to be finished by then. An empty submenu name means the entry is in the context menu
// itself.
std::string choose_in_context_menu_at(QAbstractItemView* view, const QModelIndex& index, const QString& submenu,
                                      const QString& entry) {
  view->scrollTo(index);
  QWidget* window = view->window();
  // The rectangle is in viewport coordinates, while the click goes to the window.
  const QPoint at = view->viewport()->mapTo(window, view->visualRect(index).center());

  // Shared with the timer, which may outlive this call when no menu comes.
  auto problem = std::make_shared<std::string>("no context menu");
  auto* timer = new QTimer;
  auto* elapsed = new QElapsedTimer;
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu && elapsed->elapsed() < 10000) return;
    // Stopped before the wait for the submenu, which handles events and would otherwise let this
    // handler start again.
    timer->stop();
    timer->deleteLater();
    delete elapsed;
    if (!menu) return;
    QMenu* from = menu;
    if (!submenu.isEmpty()) {
      QAction* opener = action_with_text(menu, submenu);
      if (!opener || !opener->menu()) {
        *problem = "the context menu has no " + submenu.toStdString() + " submenu";
        // Closing the menu ends its event loop, so the right click below can return.
        return void(menu->close());
      }
      from = opener->menu();
      // A click on the submenu's entry opens it.
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(opener).center());
      if (!wait_for([from] { return from->isVisible(); }, 5000)) {
        *problem = "the " + submenu.toStdString() + " submenu did not open";
        return void(menu->close());
      }
    }
    QAction* chosen = action_with_text(from, entry);
    if (!chosen || !chosen->isEnabled()) {
      *problem = "the menu has no enabled " + entry.toStdString();
      return void(menu->close());
    }
    // Cleared first, since the chosen entry may run a whole dialog before the click returns.
    problem->clear();
    QTest::mouseClick(from, Qt::LeftButton, Qt::NoModifier, from->actionGeometry(chosen).center());
  });
  timer->start(20);
  // Through the window, as the display delivers it: the press both selects
  // the row and asks for the context menu.
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  return problem->empty() ? std::string() : entry.toStdString() + ": " + *problem;
}

// Queues an answer for the next modal dialog. A dialog of another kind is dismissed with Escape
// and leaves the problem text standing.
void answer_image_export_with_jpeg(ModalAnswerer& answerer, std::string* problem) {
  *problem = "the image export options did not show";
  answerer.then([problem](QWidget* w) {
    auto* dialog = qobject_cast<DialogImageExport*>(w);
    if (!dialog) return press_key(w, Qt::Key_Escape);
    QComboBox* format = dialog->widget_imageExportOptions->imageFormat;
    format->setFocus();
    // Only moves upwards, so JPEG must be the current format or at most 5 entries above it.
    for (int step = 0; step < 5 && format->currentText() != "JPEG"; ++step) QTest::keyClick(format, Qt::Key_Up);
    if (format->currentText() != "JPEG") {
      *problem = "JPEG cannot be chosen";
      return dialog->reject();
    }
    problem->clear();
    QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
}

}  // namespace road_steps
