/*
 * Drives the sync progress window by the reports a sync worker would make and reads the result
 * back from its widgets. The fixture's report makes the calls on a second thread, joins it and
 * then runs the event loop, so a test sees the window after the whole batch. Progress, errors,
 * conflict copies, the end of the run and refused sign-ins are tested this way, in part as tables
 * of cases. Message boxes and sign-in windows stop the thread that opens them, so a test queues
 * its answer before the step that brings them up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "base/core/VNError_InternalError.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "desktop/cloud/Dialog_CloudServerLogin_OAuth.h"
#include "desktop/cloud/Dialog_SyncProgress.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/widgets/ElidedLabel.h"
#include "desktop/widgets/WrappableText.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/support/SettingsSandbox.h"
#include "support/CrashLogRecorder.h"
#include "support/QtSpin.h"
#include "support/SourceTree.h"

namespace Dialog_SyncProgressTest {

using Error = std::shared_ptr<const VNError>;

// The window shows such an error with words around the detail: "gone" becomes "Internal error:
// gone." in the expected texts.
Error make_error(const std::string& detail) { return std::make_shared<VNError_InternalError>(detail); }

// Makes a new window for each test, with the English texts, empty preferences and the Qt storage
// factory in place. The token is made here and not taken from the runner, so no sync runs behind
// the window.
class SyncProgress : public testing::Test {
 protected:
  void SetUp() override {
    register_meta_types();
    before = RemoteStorageFactory::get_instance();
    RemoteStorageFactory::set_instance(&RemoteStorageFactory_Qt::get_static_instance());
    AppPreferences_Qt::install(prefs);
    // Made last, after the factory and the preferences it may ask for are installed. TearDown goes
    // the other way and destroys it first.
    dialog = std::make_unique<Dialog_SyncProgress>(nullptr, token);
  }
  void TearDown() override {
    dialog.reset();
    AppPreferences_Qt::install(nullptr);
    RemoteStorageFactory::set_instance(before);
  }
  // Makes the reports on a worker thread, as the sync worker does, then delivers them.
  void report(const std::function<void(SyncerCallbacks&)>& calls) {
    // Fetched on the test's thread; the worker gets just the interface. The join keeps calls and
    // callbacks alive for the thread, and it means that all reports have been made before the
    // first queued one is handled.
    SyncerCallbacks* callbacks = dialog->get_syncer_callbacks();
    std::thread worker([&] { calls(*callbacks); });
    worker.join();
    QCoreApplication::processEvents();
  }
  template <typename T>
  T* child(const char* name) {
    T* widget = dialog->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  std::string bar_text() { return child<QProgressBar>("progressBar")->format().toStdString(); }
  // The action as given, before it is shortened to the line.
  std::string action_text() {
    auto* label = child<ElidedLabel>("label_currentAction");
    // A label of another class gives a text that no case expects, so the comparison fails with the
    // reason and not with a crash.
    return label ? label->full_text().toStdString() : std::string("no shortening label");
  }
  QPushButton* button() { return child<QPushButton>("button_cancel"); }
  // The error list's widgets in order: "line" for a separator, else the entry's text.
  std::vector<std::string> error_list() {
    std::vector<std::string> out;
    QLayout* list = child<QWidget>("scrollArea_error_contents")->layout();
    for (int i = 0; i < list->count(); ++i) {
      QWidget* w = list->itemAt(i)->widget();
      // QLabel must be tried before QFrame, because it derives from it: the other way round an
      // entry would be listed as "frame". Layout items without a widget give null, which both
      // casts pass over.
      if (auto* label = qobject_cast<QLabel*>(w))
        out.push_back(without_break_chances(label->text()).toStdString());
      else if (auto* frame = qobject_cast<QFrame*>(w))
        out.push_back(frame->frameShape() == QFrame::HLine ? "line" : "frame");
    }
    return out;
  }
  // The texts of the conflict copies' list, in order.
  std::vector<std::string> conflict_copies() {
    std::vector<std::string> out;
    QLayout* list = child<QWidget>("scrollArea_conflictCopies_contents")->layout();
    // Separators are left out here, unlike in error_list, so the result can be compared with the
    // sentences alone.
    for (int i = 0; i < list->count(); ++i)
      if (auto* label = qobject_cast<QLabel*>(list->itemAt(i)->widget()))
        out.push_back(without_break_chances(label->text()).toStdString());
    return out;
  }
  // Queues an answer that notes the next message box's text and closes it.
  void answer_box(std::vector<std::string>& seen) {
    // Holds the test's vector by reference, so the vector has to live until the queued answer has
    // been used.
    answerer.then([&seen](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      seen.push_back(box ? box->text().toStdString() : std::string("not a box"));
      press_key(w, Qt::Key_Escape);
    });
  }

  SettingsSandbox sandbox;
  std::shared_ptr<AppPreferences_Qt> prefs = std::make_shared<AppPreferences_Qt>();
  ScopedEnglishTexts texts;
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> token = std::make_shared<SyncerBackgroundProcess::AccessToken>();
  RemoteStorageFactory* before = nullptr;
  ModalAnswerer answerer;
  // Declared last, so that it would be the first member to go and would not outlive the texts,
  // preferences and token it was made with.
  std::unique_ptr<Dialog_SyncProgress> dialog;
};

TEST_F(SyncProgress, StartsPreparingWithItsTexts) {
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Cloud sync in progress");
  EXPECT_EQ(child<QLabel>("label_syncTask_title")->text().toStdString(), "Synchronization task");
  EXPECT_EQ(child<QLabel>("label_progress")->text().toStdString(), "Progress");
  EXPECT_EQ(child<QLabel>("label_currentAction_title")->text().toStdString(), "Current action");
  EXPECT_EQ(child<QLabel>("label_error")->text().toStdString(), "Errors");
  EXPECT_EQ(child<QLabel>("label_conflictCopies")->text().toStdString(), "Conflict copies");
  // isHidden and not isVisible, since the window has not been shown: its children are all
  // invisible, but just those hidden on purpose report isHidden.
  EXPECT_TRUE(child<QWidget>("widget_conflictCopies")->isHidden());
  EXPECT_EQ(button()->text().toStdString(), "Cancel sync");
  EXPECT_EQ(action_text(), "Preparing sync");
  EXPECT_EQ(child<QProgressBar>("progressBar")->value(), 0);
}

// What the bar must hold after the calls. bar_text is the bar's format string; minimum, maximum
// and value are read back from the widget, so they show the numbers after they were brought into
// range.
struct ReportCase {
  const char* name;
  std::function<void(SyncerCallbacks&)> calls;
  std::string bar_text;
  int minimum, maximum, value;
  std::string action;
};

class ProgressReports : public SyncProgress, public testing::WithParamInterface<ReportCase> {};

// Each report sets the bar, its status text and the current action.
TEST_P(ProgressReports, ShowOnTheBar) {
  const ReportCase& c = GetParam();
  report(c.calls);
  QProgressBar* bar = child<QProgressBar>("progressBar");
  EXPECT_EQ(bar_text(), c.bar_text);
  EXPECT_EQ(bar->minimum(), c.minimum);
  EXPECT_EQ(bar->maximum(), c.maximum);
  EXPECT_EQ(bar->value(), c.value);
  EXPECT_EQ(action_text(), c.action);
}

// A scan counts what was found against what is left: 3 images and 2 folders with 5 left give 5 of
// 10, and the error is not added. A sync shows total minus synced as left, so 4 of 10 leaves 6.
// The odd numbers must not upset the bar: 12 of 10 says -2 left but stops at 10, and -1 of -5 says
// -4 left on a bar from 0 to 0. An action without a text of its own leaves the action line empty.
INSTANTIATE_TEST_SUITE_P(
    Reports, ProgressReports,
    testing::Values(
        ReportCase{"scan", [](SyncerCallbacks& s) { s.on_scan_progress(3, 2, 1, 5); },
                   "3 images found, 2 folders found, 1 errors. 5 items left.", 0, 10, 5, "Scanning server..."},
        ReportCase{"push_new", [](SyncerCallbacks& s) { s.on_sync_progress(SyncAction::PUSH_NEW, Path("a/b"), 4, 10, 0); },
                   "4 items synced (0 errors), 6 items left.", 0, 10, 4, "Uploading a/b"},
        ReportCase{"delete_remote",
                   [](SyncerCallbacks& s) { s.on_sync_progress(SyncAction::DELETE_REMOTE, Path("x"), 1, 2, 1); },
                   "1 items synced (1 errors), 1 items left.", 0, 2, 1, "Delete remote x"},
        ReportCase{"nop_has_no_action", [](SyncerCallbacks& s) { s.on_sync_progress(SyncAction::NOP, Path("x"), 0, 0, 0); },
                   "0 items synced (0 errors), 0 items left.", 0, 0, 0, ""},
        ReportCase{"outside_action",
                   [](SyncerCallbacks& s) { s.on_sync_progress(static_cast<SyncAction>(9), Path("x"), 1, 3, 0); },
                   "1 items synced (0 errors), 2 items left.", 0, 3, 1, ""},
        ReportCase{"more_synced_than_total",
                   [](SyncerCallbacks& s) { s.on_sync_progress(SyncAction::PULL_NEW, Path("p"), 12, 10, 0); },
                   "12 items synced (0 errors), -2 items left.", 0, 10, 10, "Downloading p"},
        ReportCase{"negative_total",
                   [](SyncerCallbacks& s) { s.on_sync_progress(SyncAction::PULL_UPDATE, Path("p"), -1, -5, -2); },
                   "-1 items synced (-2 errors), -4 items left.", 0, 0, 0, "Downloading changes for p"},
        ReportCase{"negative_scan", [](SyncerCallbacks& s) { s.on_scan_progress(-3, 0, 0, -1); },
                   "-3 images found, 0 folders found, 0 errors. -1 items left.", 0, 0, 0, "Scanning server..."},
        ReportCase{"check_server",
                   [](SyncerCallbacks& s) {
                     // The scan comes first to give the bar a range. The server check keeps the
                     // maximum of 10, sets the value back to 0 and clears the action.
                     s.on_scan_progress(3, 2, 1, 5);
                     s.on_check_server_progress();
                   },
                   "Checking server for updates...", 0, 10, 0, ""},
        ReportCase{"cleanup", [](SyncerCallbacks& s) { s.on_cleanup_server_progress(); }, "Cleaning up server...", 0,
                   100, 100, ""}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST_F(SyncProgress, TaskStartNamesTheTask) {
  report([](SyncerCallbacks& s) { s.on_start_sync_task(CloudServerType::WebDAV, "Office <server>"); });
  EXPECT_EQ(child<QLabel>("label_syncTask")->text().toStdString(), "Office <server>");
}

// The list makes room at its first entry; entries keep their order with a
// line between them, and names and messages show as text, never as markup.
TEST_F(SyncProgress, ErrorListGrowsInOrderWithEscapedEntries) {
  // One word without a space, so it offers no natural place to wrap, and the entry must still hold
  // it whole.
  const std::string long_name(2000, 'n');
  report([&](SyncerCallbacks& s) {
    s.on_sync_error("<img src=x>", Path("a"), SyncAction::PUSH_NEW, make_error("gone"));
    s.on_sync_error("Größe \"quoted\"", Path("b"), SyncAction::DELETE_LOCAL, make_error("<b>server/a&b</b>"));
    // An action outside the enumeration and a null error: the entry keeps its form, with empty
    // brackets and nothing after the line break.
    s.on_sync_error(long_name, Path("c"), static_cast<SyncAction>(42), nullptr);
  });
  EXPECT_EQ(child<QLabel>("label_error")->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(child<QScrollArea>("scrollArea")->minimumHeight(), 200);
  EXPECT_EQ(child<QScrollArea>("scrollArea")->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  // Three entries have two lines between them, none before the first or after the last. The bold
  // tags and the breaks are the window's own markup; characters that came in with names and
  // messages appear as entities.
  EXPECT_EQ(error_list(),
            (std::vector<std::string>{"<b>&lt;img src=x&gt;</b> (Upload new) :<br>Internal error: gone.", "line",
                                      "<b>Größe &quot;quoted&quot;</b> (Delete locally) :<br>Internal error: "
                                      "&lt;b&gt;server/a&amp;b&lt;/b&gt;.",
                                      "line", "<b>" + long_name + "</b> () :<br>"}));
}

// A folder chain 257 deep, in every line the window shows: the action is
// shortened in its middle, the task, the entry and an error box wrap, and
// no window is wider than the screen.
TEST_F(SyncProgress, ADeepPathKeepsEveryWindowWithinTheScreen) {
  std::string deep = "d";
  // Adds 256 times "/d" to the first "d": 257 folders in 513 characters.
  for (int i = 1; i < 257; ++i) deep += "/d";
  const std::string message = "The folder '" + deep + "' holds the folder 'a', which lies too deep.";
  // Shown before measuring, because a window has its frame and its final layout after it is on the
  // screen.
  dialog->show();
  const QRect screen = dialog->screen()->availableGeometry();
  int box_width = 0;
  // One answer, for the box that on_error opens. The width is taken before Escape, while the box
  // is still there.
  answerer.then([&box_width](QWidget* w) {
    box_width = w->frameGeometry().width();
    press_key(w, Qt::Key_Escape);
  });
  report([&](SyncerCallbacks& s) {
    s.on_start_sync_task(CloudServerType::WebDAV, "two-way - WebDAV - http://server.example/" + deep);
    s.on_sync_progress(SyncAction::PULL_NEW, Path(deep), 3, 257, 1);
    s.on_sync_error(deep, Path(deep), SyncAction::PULL_NEW, make_error(message));
    s.on_error(make_error(message));
  });
  EXPECT_TRUE(spin_until([&] { return answerer.pending() == 0; }));
  // New texts ask for a new layout by posted events. Handling these first makes the widths below
  // those of the finished layout.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::processEvents();
  EXPECT_LE(dialog->frameGeometry().width(), screen.width());
  // The present width alone could hide a problem, for a window can be held smaller than its
  // contents want. The minimum hint shows that no label demands more than the screen.
  EXPECT_LE(dialog->minimumSizeHint().width(), screen.width());
  // The width starts at 0, so this shows that a box did open; the next check would pass without
  // one.
  EXPECT_GT(box_width, 0);
  EXPECT_LE(box_width, screen.width());
  // The action's line keeps its start and its end.
  const QString shown = child<QLabel>("label_currentAction")->text();
  EXPECT_TRUE(shown.startsWith("Downloading d/")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("/d")) << shown.toStdString();
  EXPECT_EQ(action_text(), "Downloading " + deep);
  // The entry wraps within the list: nothing to scroll sideways, nothing lost.
  EXPECT_EQ(child<QScrollArea>("scrollArea")->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(error_list(), std::vector<std::string>{"<b>" + deep + "</b> (Download new) :<br>Internal error: " +
                                                   message + "."});
  EXPECT_EQ(without_break_chances(child<QLabel>("label_syncTask")->text()).toStdString(),
            "two-way - WebDAV - http://server.example/" + deep);
}

TEST_F(SyncProgress, ListTakesNoRoomBeforeTheFirstError) {
  // With Ignored the layout pays no heed to the size hint, so the empty list claims no height. The
  // first error changes both policies, as ErrorListGrowsInOrderWithEscapedEntries checks.
  EXPECT_EQ(child<QLabel>("label_error")->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
  EXPECT_EQ(child<QScrollArea>("scrollArea")->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
  EXPECT_TRUE(error_list().empty());
}

// Each conflict copy is named in the user's language, with the entry and
// the copy's title, by which side's version the copy holds; markup shows as
// text. The list shows from its first entry, apart from the errors.
TEST_F(SyncProgress, ConflictCopiesAreListedApartFromTheErrors) {
  const struct Case {
    const char* language;
    std::vector<std::string> want;
  } cases[] = {
      {"en",
       {"'floor-2' was changed on this computer and on the server. It now holds the server's version; this "
        "computer's version is kept as 'floor-2-conflict copy'.",
        "'<b>Roof</b>' was changed on this computer and on the server. It keeps this computer's version; the "
        "server's version is kept as '<b>Roof</b>-conflict copy'."}},
      {"de",
       {"'floor-2' wurde auf diesem Computer und auf dem Server geändert. Der Eintrag enthält jetzt die Fassung des "
        "Servers; die Fassung dieses Computers bleibt als 'floor-2-conflict copy' erhalten.",
        "'<b>Roof</b>' wurde auf diesem Computer und auf dem Server geändert. Der Eintrag behält die Fassung dieses "
        "Computers; die Fassung des Servers bleibt als '<b>Roof</b>-conflict copy' erhalten."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The language is set for the German case and not set back, so the English case has to come
    // first.
    if (std::string(c.language) == "de") {
      texts.pool().add_directory(vindral_source_dir() + "/po");
      texts.pool().set_language("de", "", "");
    }
    // A new window for each language, made after the language is set, so that its texts are
    // translated and its lists are empty.
    dialog = std::make_unique<Dialog_SyncProgress>(nullptr, token);
    report([](SyncerCallbacks& s) {
      // The action tells whose version the entry holds: PULL_UPDATE brought the server's, so the
      // copy keeps this computer's; PUSH_UPDATE below is the reverse.
      s.on_conflict_copy("floor-2", Path("Site/floor-2"), SyncAction::PULL_UPDATE, "floor-2-conflict copy");
      s.on_sync_error("a", Path("a"), SyncAction::PUSH_NEW, make_error("x"));
      s.on_conflict_copy("<b>Roof</b>", Path("Site/Roof"), SyncAction::PUSH_UPDATE, "<b>Roof</b>-conflict copy");
    });
    EXPECT_FALSE(child<QWidget>("widget_conflictCopies")->isHidden());
    EXPECT_EQ(conflict_copies(), c.want);
    // The error was reported between the two copies, yet it stands alone in its own list.
    EXPECT_EQ(error_list().size(), 1u);
  }
}

// The calls come before the end of the run; bar_text is what the bar says after it.
struct EndCase {
  const char* name;
  std::function<void(SyncerCallbacks&)> calls;
  std::string bar_text;
};

class RunEnd : public SyncProgress, public testing::WithParamInterface<EndCase> {};

// The end names the errors of the last sync report only; the title says the
// sync finished, the button becomes Close, and Close ends the window with 1.
TEST_P(RunEnd, ShowsFinishedAndCloses) {
  report([&](SyncerCallbacks& s) { GetParam().calls(s); });
  // Reports do not finish the window, whatever they hold; the title changes with
  // on_all_sync_tasks_ended.
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Cloud sync in progress");
  report([](SyncerCallbacks& s) { s.on_all_sync_tasks_ended(); });
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Cloud sync finished");
  EXPECT_EQ(bar_text(), GetParam().bar_text);
  EXPECT_EQ(child<QProgressBar>("progressBar")->value(), 100);
  EXPECT_EQ(action_text(), "");
  EXPECT_EQ(button()->text().toStdString(), "Close");
  EXPECT_TRUE(button()->isEnabled());
  // False says that the window no longer holds on: the same button that asked for a stop during
  // the run now closes it, with 1, which is QDialog::Accepted.
  EXPECT_FALSE(dialog->on_cancel());
  EXPECT_EQ(dialog->result(), 1);
}

// The reports before the end decide the number shown. With no report and no error it is plain
// "Finished"; a listed error counts as 1 without a progress report.
INSTANTIATE_TEST_SUITE_P(
    Ends, RunEnd,
    testing::Values(EndCase{"clean", [](SyncerCallbacks&) {}, "Finished"},
                    // A listed error counts though no progress report came after it.
                    EndCase{"entity_errors_without_sync_report",
                            [](SyncerCallbacks& s) {
                              s.on_sync_error("a", Path("a"), SyncAction::PUSH_NEW, make_error("x"));
                            },
                            "Finished (1 errors)"},
                    // A conflict copy is no error.
                    EndCase{"conflict_copy",
                            [](SyncerCallbacks& s) {
                              s.on_sync_progress(SyncAction::PULL_UPDATE, Path("a"), 0, 1, 0);
                              s.on_conflict_copy("a", Path("a"), SyncAction::PULL_UPDATE, "a-conflict copy");
                            },
                            "Finished"},
                    EndCase{"last_sync_report_counts",
                            [](SyncerCallbacks& s) {
                              // 5 errors, then 2: the end says 2, neither the sum of 7 nor the
                              // highest number, because a report carries the run's count so far
                              // and replaces the one before it.
                              s.on_sync_progress(SyncAction::PUSH_NEW, Path("a"), 1, 3, 5);
                              s.on_sync_progress(SyncAction::PUSH_NEW, Path("b"), 2, 3, 2);
                            },
                            "Finished (2 errors)"}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(SyncProgress, AutoCloseEndsTheWindowEvenWithErrors) {
  // Set after the window was made, so it has to be looked up when the run ends and not when the
  // window is built.
  prefs->set_auto_close_sync_window(true);
  // open returns at once, unlike exec, so the test can go on to make its reports.
  dialog->open();
  report([](SyncerCallbacks& s) {
    s.on_sync_error("a", Path("a"), SyncAction::PUSH_NEW, make_error("x"));
    s.on_all_sync_tasks_ended();
  });
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), 1);
}

// While the run goes on, every close attempt asks for a stop again, shows
// the notice and leaves the window open.
TEST_F(SyncProgress, CloseAttemptsWhileRunningStopAndStayOpen) {
  dialog->open();
  std::vector<std::string> seen;
  // Three answers for the three closing steps below: reject, Escape and close. Qt leads Escape and
  // close of a visible dialog to reject, so they all meet the same refusal.
  answer_box(seen);
  answer_box(seen);
  answer_box(seen);
  // True means that the window stays. The first call also disables the button and changes its
  // text; a second one must give the same answer.
  EXPECT_TRUE(dialog->on_cancel());
  EXPECT_FALSE(button()->isEnabled());
  EXPECT_EQ(button()->text().toStdString(), "Sync process is being stopped");
  EXPECT_TRUE(dialog->on_cancel());
  dialog->reject();
  press_key(dialog.get(), Qt::Key_Escape);
  dialog->close();
  EXPECT_TRUE(dialog->isVisible());
  const std::string notice = "Synchronization is still in progress. Please wait until it has been stopped.";
  EXPECT_EQ(seen, (std::vector<std::string>{notice, notice, notice}));
  report([](SyncerCallbacks& s) { s.on_all_sync_tasks_ended(); });
  // After the end the same reject goes through, and with result 1 where Qt's own reject would give
  // 0. No fourth notice appears.
  dialog->reject();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), 1);
  EXPECT_EQ(seen.size(), 3u);
}

// soft_assertion says whether the crash log must hold a report, which goes with the kinds of
// server for which no sign-in can be shown.
struct LoginCase {
  const char* name;
  CloudServerType type;
  const char* shown;  // "password", "oauth" or "" for nothing
  bool soft_assertion;
};

class LoginError : public SyncProgress, public testing::WithParamInterface<LoginCase> {};

// A refused sign-in ends the window with 1, then shows what the server's
// kind of sign-in needs.
TEST_P(LoginError, EndsTheWindowAndShowsWhatTheServerNeeds) {
  const LoginCase& c = GetParam();
  CrashLogRecorder crash_log;
  std::string shown;
  // An answer is queued when a window is expected. For the others shown stays empty, which is what
  // the case compares with.
  if (*c.shown) {
    answerer.then([&shown](QWidget* w) {
      if (qobject_cast<Dialog_CloudServerLogin_OAuth*>(w)) {
        shown = "oauth";
      } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
        shown = box->text() == "Cannot log in, please check your username and password in the sync settings."
                    ? "password"
                    : "box " + box->text().toStdString();
      }
      press_key(w, Qt::Key_Escape);
    });
  }
  dialog->open();
  report([&](SyncerCallbacks& s) {
    // The start of the task has to come first: it tells the window the kind of server, and
    // on_login_error chooses by it between the password notice and the sign-in window.
    s.on_start_sync_task(c.type, "task");
    s.on_login_error(make_error("refused"));
  });
  EXPECT_EQ(shown, c.shown);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), 1);
  bool asserted = false;
  for (const auto& r : crash_log.reports())
    asserted |= r.tag == "assert Dialog_SyncProgress::on_login_error" && r.payload == "AuthorizationType::None";
  // Checked both ways: the report must be there for a server without a sign-in and must be missing
  // for the rest, so a false alarm fails too.
  EXPECT_EQ(asserted, c.soft_assertion);
}

// WebDAV signs in with a password, the three cloud services with OAuth. A local folder and a
// server kind without a backend have nothing to ask the user for, so the window just ends and
// leaves a report in the log.
INSTANTIATE_TEST_SUITE_P(
    Types, LoginError,
    testing::Values(LoginCase{"webdav", CloudServerType::WebDAV, "password", false},
                    LoginCase{"onedrive", CloudServerType::OneDrive, "oauth", false},
                    LoginCase{"google_drive", CloudServerType::GoogleDrive, "oauth", false},
                    LoginCase{"dropbox", CloudServerType::Dropbox, "oauth", false},
                    LoginCase{"filesystem", CloudServerType::Filesystem, "", true},
                    LoginCase{"without_backend", CloudServerType::Nextcloud, "", true}),
    [](const testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// A translated status text with broken placeholders shows as it stands.
TEST_F(SyncProgress, BrokenPlaceholderShowsTheTextUnformatted) {
  // Both texts are broken, each in its own way: {9} names an argument that is not given, and the
  // single brace is never closed. Neither may stop the report, so the raw text appears, without
  // the numbers and without the path "a".
  ScopedTranslationPool pool({{"pc:sync:progress:action:sync:status", "{0} of {9}"},
                              {"pc:sync:progress:action:sync:push-new", "Uploading {"}});
  report([](SyncerCallbacks& s) { s.on_sync_progress(SyncAction::PUSH_NEW, Path("a"), 1, 2, 0); });
  EXPECT_EQ(bar_text(), "{0} of {9}");
  EXPECT_EQ(action_text(), "Uploading {");
}

}  // namespace Dialog_SyncProgressTest
