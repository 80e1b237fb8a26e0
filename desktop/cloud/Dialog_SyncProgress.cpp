/*
 * Shows the course of a sync run and turns its reports into labels, a progress bar and two growing
 * lists. The run reports to a SyncerCallbacks_Qt listener, whose queued signals bring each report
 * to a handler on the GUI thread in the order sent. Handlers share the widgets in Form and a few
 * flags and counters that tell a first list entry from later ones. While finished is false, the
 * button and the window's close control lead to a stop request; on_all_sync_tasks_ended sets it,
 * and from then on both close the window.
 */
#include "desktop/cloud/Dialog_SyncProgress.h"

#include <algorithm>
#include <utility>

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "base/core/CrashLog.h"
#include "base/i18n/TranslationPool.h"
#include "cloud/storage/AuthorizationType.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "desktop/cloud/Dialog_CloudServerLogin_OAuth.h"
#include "desktop/cloud/SyncerCallbacks_Qt.h"
#include "desktop/cloud/TranslatedFormat.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/widgets/ElidedLabel.h"
#include "desktop/widgets/WrappableText.h"
#include "library/prefs/AppPreferences_Qt.h"

namespace {

// The ids passed in lack the "pc:" prefix: "sync:progress:action:finished" is looked up as
// "pc:sync:progress:action:finished".
QString progress_text(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

template <typename... Args>
QString progress_format(const char* id, const Args&... args) {
  return QString::fromStdString(format_translated_text(std::string("pc:") + id, args...));
}

// Gives the id of the "current action" line, still without "pc:". The result is null for NOP or a
// value outside the enum, so a caller must test it before building a text from it.
const char* progress_action_id(SyncAction action) {
  switch (action) {
    case SyncAction::PULL_NEW: return "sync:progress:action:sync:pull-new";
    case SyncAction::PULL_UPDATE: return "sync:progress:action:sync:pull-update";
    case SyncAction::PUSH_NEW: return "sync:progress:action:sync:push-new";
    case SyncAction::PUSH_UPDATE: return "sync:progress:action:sync:push-update";
    case SyncAction::DELETE_LOCAL: return "sync:progress:action:sync:delete-local";
    case SyncAction::DELETE_REMOTE: return "sync:progress:action:sync:delete-remote";
    case SyncAction::NOP: break;
  }
  return nullptr;
}

// The translation of "SyncAction:" and the enumerator's name; empty outside the list.
std::string progress_action_name(SyncAction action) {
  const int value = static_cast<int>(action);
  // Values outside 0 to 6 never reach to_string: 7 gives an empty name. An enumerator added above
  // 6 stays nameless in the error list until this bound is raised.
  if (value < 0 || value > 6) return std::string();
  return translate("SyncAction:" + to_string(action));
}

// Reports may count past their total or below zero; the bar stays within its range.
void progress_set(QProgressBar* bar, int total, int value) {
  // The lower limit of 0 also keeps the clamp below valid, since std::clamp needs its low bound
  // not to exceed its high one. A total of 10 with value 12 shows 10; a total of -1 gives the
  // range 0 to 0, which QProgressBar draws as a busy indicator.
  const int maximum = std::max(0, total);
  // The range goes first, because QProgressBar ignores a value outside its current range.
  bar->setRange(0, maximum);
  bar->setValue(std::clamp(value, 0, maximum));
}

QLabel* progress_bold_label(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(true);
  font.setWeight(75);
  label->setFont(font);
  return label;
}

// Puts entry at the end of a list that ends in a spacer, after a line when
// the list holds an entry already.
void progress_list_add(QVBoxLayout* list, QWidget* contents, QLabel* entry, bool after_another) {
  // Positions count from the end, so the spacer stays last and keeps the entries at the top. With
  // the spacer alone, count() is 1 and the entry goes in at 0. For the next one, count() is 2, the
  // line goes in at 1, and the entry follows at 2.
  if (after_another) {
    auto* line = new QFrame(contents);
    line->setFrameShape(QFrame::HLine);
    list->insertWidget(list->count() - 1, line);
  }
  entry->setWordWrap(true);
  entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  list->insertWidget(list->count() - 1, entry);
}

}  // namespace

// Plain pointers to the window's parts. Qt's parent and layout ownership destroys the widgets, so
// deleting a Form frees just this struct.
struct Dialog_SyncProgress::Form {
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label_syncTask_title = nullptr;
  QLabel* label_syncTask = nullptr;
  QLabel* label_progress = nullptr;
  QProgressBar* progressBar = nullptr;
  QLabel* label_currentAction_title = nullptr;
  ElidedLabel* label_currentAction = nullptr;
  QLabel* label_error = nullptr;
  QScrollArea* scrollArea = nullptr;
  QWidget* scrollArea_error_contents = nullptr;
  // Holds the error entries; its last item must remain the spacer that progress_list_add inserts
  // before.
  QVBoxLayout* verticalLayout_2 = nullptr;
  // Takes up the free height while no list is open. Whichever list opens first shrinks it to
  // nothing, and a second shrink by the other list does no harm.
  QSpacerItem* trailing_spacer = nullptr;
  QPushButton* button_cancel = nullptr;
  // The conflict copies of the run: no errors, so a list of their own above
  // the errors, hidden until the first.
  QWidget* widget_conflictCopies = nullptr;
  QLabel* label_conflictCopies = nullptr;
  QScrollArea* scrollArea_conflictCopies = nullptr;
  QWidget* scrollArea_conflictCopies_contents = nullptr;
  QVBoxLayout* verticalLayout_conflictCopies = nullptr;

  // Adds its block to the end of verticalLayout, so the place of the call within setup() decides
  // where the block stands.
  void setup_conflict_copies(QDialog* dialog) {
    widget_conflictCopies = new QWidget(dialog);
    widget_conflictCopies->setObjectName("widget_conflictCopies");
    auto* layout = new QVBoxLayout(widget_conflictCopies);
    layout->setContentsMargins(0, 0, 0, 16);
    label_conflictCopies = progress_bold_label("label_conflictCopies", "Conflict copies", widget_conflictCopies);
    layout->addWidget(label_conflictCopies);
    scrollArea_conflictCopies = new QScrollArea(widget_conflictCopies);
    scrollArea_conflictCopies->setObjectName("scrollArea_conflictCopies");
    scrollArea_conflictCopies->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea_conflictCopies->setMinimumHeight(150);
    scrollArea_conflictCopies->setWidgetResizable(true);
    // Created without a parent, because setWidget makes it a child of the scroll area. Its layout
    // is in place before that call, as QScrollArea requires.
    scrollArea_conflictCopies_contents = new QWidget();
    scrollArea_conflictCopies_contents->setObjectName("scrollArea_conflictCopies_contents");
    verticalLayout_conflictCopies = new QVBoxLayout(scrollArea_conflictCopies_contents);
    // This spacer must exist before the first entry: progress_list_add inserts at count() - 1,
    // which would be -1 in an empty layout.
    verticalLayout_conflictCopies->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea_conflictCopies->setWidget(scrollArea_conflictCopies_contents);
    layout->addWidget(scrollArea_conflictCopies);
    // A hidden widget takes no room in the layout, so the heading and the list's minimum height of
    // 150 count only from the first conflict copy on.
    widget_conflictCopies->setVisible(false);
    verticalLayout->addWidget(widget_conflictCopies);
  }

  // Builds the widgets from top to bottom in the order they are shown. Several texts and the bar's
  // value are provisional, and the constructor replaces them right after.
  void setup(QDialog* dialog) {
    if (dialog->objectName().isEmpty()) dialog->setObjectName("Dialog_SyncProgress");
    dialog->resize(425, 273);
    dialog->setWindowTitle("Cloud-sync progress");
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName("verticalLayout");
    label_syncTask_title = progress_bold_label("label_syncTask_title", "Synchronization task", dialog);
    verticalLayout->addWidget(label_syncTask_title);
    label_syncTask = new QLabel("TextLabel", dialog);
    label_syncTask->setObjectName("label_syncTask");
    label_syncTask->setWordWrap(true);
    verticalLayout->addWidget(label_syncTask);
    verticalLayout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label_progress = progress_bold_label("label_progress", "Progress", dialog);
    verticalLayout->addWidget(label_progress);
    progressBar = new QProgressBar(dialog);
    progressBar->setObjectName("progressBar");
    progressBar->setValue(24);
    verticalLayout->addWidget(progressBar);
    verticalLayout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label_currentAction_title = progress_bold_label("label_currentAction_title", "Current action", dialog);
    verticalLayout->addWidget(label_currentAction_title);
    // One line whatever the item: a deep path keeps its start and its end.
    label_currentAction = new ElidedLabel(dialog);
    label_currentAction->setObjectName("label_currentAction");
    label_currentAction->setElideMode(Qt::ElideMiddle);
    // Reserves the height of one line, so the rows below do not jump when a handler clears the
    // text.
    label_currentAction->setMinimumHeight(label_currentAction->fontMetrics().height());
    label_currentAction->setText("TextLabel");
    verticalLayout->addWidget(label_currentAction);
    verticalLayout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));
    setup_conflict_copies(dialog);
    label_error = progress_bold_label("label_error", "Errors", dialog);
    // Ignored makes the layout disregard the heading's height hint, and the scroll area below is
    // set up the same way. Both can shrink to nothing while the trailing spacer takes the room,
    // until on_sync_error gives them real policies.
    QSizePolicy error_policy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    error_policy.setHeightForWidth(label_error->sizePolicy().hasHeightForWidth());
    label_error->setSizePolicy(error_policy);
    verticalLayout->addWidget(label_error);
    scrollArea = new QScrollArea(dialog);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    scrollArea->setMinimumSize(0, 0);
    scrollArea->setWidgetResizable(true);
    scrollArea_error_contents = new QWidget();
    scrollArea_error_contents->setObjectName("scrollArea_error_contents");
    verticalLayout_2 = new QVBoxLayout(scrollArea_error_contents);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(scrollArea_error_contents);
    verticalLayout->addWidget(scrollArea);
    trailing_spacer = new QSpacerItem(20, 29, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(trailing_spacer);
    button_cancel = new QPushButton("Cancel Sync", dialog);
    button_cancel->setObjectName("button_cancel");
    verticalLayout->addWidget(button_cancel);
  }
};

Dialog_SyncProgress::Dialog_SyncProgress(QWidget* parent,
                                         const std::shared_ptr<SyncerBackgroundProcess::AccessToken>& token)
    : QDialog(parent), form(new Form), listener(nullptr), access_token(token) {
  // The widgets must exist before the translated texts go in and before a handler is connected.
  form->setup(this);
  setWindowTitle(progress_text("sync:progress-dialog:title"));
  form->label_syncTask_title->setText(progress_text("sync:progress-dialog:sync-task:title"));
  form->label_progress->setText(progress_text("sync:progress-dialog:progress:title"));
  form->label_currentAction_title->setText(progress_text("sync:progress-dialog:current-action:title"));
  form->label_conflictCopies->setText(progress_text("sync:progress-dialog:conflict-copies:title"));
  form->button_cancel->setText(progress_text("sync:progress-dialog:cancel-sync"));
  form->label_currentAction->setText(progress_text("sync:progress:action:preparing"));
  form->progressBar->setValue(0);
  form->progressBar->setAlignment(Qt::AlignCenter);

  // The dialog is the listener's parent and so destroys it.
  listener = new SyncerCallbacks_Qt(this);
  // Queued delivery runs the handlers from the GUI thread's event loop, whichever thread emits the
  // signal, so they may touch widgets. It also keeps the order of emission: a task's start is
  // handled before progress reported after it.
  const auto queued = Qt::QueuedConnection;
  connect(listener, &SyncerCallbacks_Qt::signal_start_sync_task, this,
          [this](CloudServerType type, std::string descr) { on_start_sync_task(type, descr); }, queued);
  connect(listener, &SyncerCallbacks_Qt::signal_check_server_progress, this, [this] { on_check_server_progress(); },
          queued);
  connect(listener, &SyncerCallbacks_Qt::signal_scan_progress, this,
          [this](int images, int folders, int errors, int left) { on_scan_progress(images, folders, errors, left); },
          queued);
  connect(listener, &SyncerCallbacks_Qt::signal_sync_progress, this,
          [this](SyncAction action, Path item, int synced, int total, int errors) {
            on_sync_progress(action, item, synced, total, errors);
          },
          queued);
  connect(listener, &SyncerCallbacks_Qt::signal_cleanup_server_progress, this,
          [this] { on_cleanup_server_progress(); }, queued);
  connect(listener, &SyncerCallbacks_Qt::signal_error, this,
          [this](std::shared_ptr<const VNError> error) { on_error(error); }, queued);
  connect(listener, &SyncerCallbacks_Qt::signal_sync_error, this,
          [this](std::string name, Path path, SyncAction action, std::shared_ptr<const VNError> error) {
            on_sync_error(name, path, action, error);
          },
          queued);
  // The path is dropped here; the entry is made from the name and the copy's title.
  connect(listener, &SyncerCallbacks_Qt::signal_conflict_copy, this,
          [this](std::string name, Path, SyncAction action, std::string copy) { on_conflict_copy(name, action, copy); },
          queued);
  // The error itself is not passed on: what follows a refused sign-in depends on the server type
  // of the task last started.
  connect(listener, &SyncerCallbacks_Qt::signal_login_error, this,
          [this](std::shared_ptr<const VNError>) { on_login_error_signal(); }, queued);
  connect(listener, &SyncerCallbacks_Qt::signal_all_sync_tasks_ended, this, [this] { on_all_sync_tasks_ended(); },
          queued);
  // Reported but not shown.
  connect(listener, &SyncerCallbacks_Qt::signal_syncer_change_work_state, this, [](bool) {}, queued);
  connect(listener, &SyncerCallbacks_Qt::signal_delete_incomplete_files_error, this,
          [](std::shared_ptr<const VNError>) {}, queued);
  connect(form->button_cancel, &QPushButton::clicked, this, [this] { on_cancel(); });
}

Dialog_SyncProgress::~Dialog_SyncProgress() {
  // The widgets outlive this struct until the base destructor runs, so no handler may be called
  // from here on.
  delete form;
  access_token.reset();
}

// The dialog keeps ownership. The pointer is valid as long as the dialog exists, so it must be
// unregistered before the dialog is destroyed.
SyncerCallbacks* Dialog_SyncProgress::get_syncer_callbacks() { return listener; }

void Dialog_SyncProgress::on_start_sync_task(CloudServerType type, const std::string& descr) {
  // Kept for on_login_error_signal, which needs to know the server the refused sign-in belongs to.
  server_type = type;
  form->label_syncTask->setText(wrappable_text(QString::fromStdString(descr)));
}

void Dialog_SyncProgress::on_check_server_progress() {
  form->progressBar->setFormat(progress_text("sync:progress:action:checking-for-server-updates"));
  form->progressBar->setValue(0);
  form->label_currentAction->setText(QString());
}

void Dialog_SyncProgress::on_scan_progress(int nImagesFound, int nFoldersFound, int nErrors, int nItemsLeft) {
  form->label_currentAction->setText(progress_text("sync:progress:action:scanning-server"));
  // The total is not known during a scan, so it is estimated as what was found plus what is left.
  // With 30 images, 5 folders and 15 items left, the bar stands at 35 of 50; it can fall back when
  // more items turn up.
  const int done = nImagesFound + nFoldersFound;
  progress_set(form->progressBar, done + nItemsLeft, done);
  form->progressBar->setFormat(progress_format("sync:progress:action:scanning-server:status", nImagesFound,
                                               nFoldersFound, nErrors, nItemsLeft));
}

void Dialog_SyncProgress::on_sync_progress(SyncAction action, const Path& currentItem, int nItemsSynced,
                                           int nItemsTotal, int nErrors) {
  // Each report replaces the count instead of adding to it. The last one received is weighed
  // against the listed errors at the end.
  error_count = nErrors;
  const char* id = progress_action_id(action);
  // NOP has no id, so the line is cleared; a null id must not reach progress_format, which appends
  // it to a std::string.
  form->label_currentAction->setText(id ? progress_format(id, currentItem.to_string()) : QString());
  progress_set(form->progressBar, nItemsTotal, nItemsSynced);
  // The status gives the remainder, not the total: 3 synced of 10 shows 7 left. These numbers are
  // not clamped as the bar is.
  form->progressBar->setFormat(
      progress_format("sync:progress:action:sync:status", nItemsSynced, nErrors, nItemsTotal - nItemsSynced));
}

void Dialog_SyncProgress::on_cleanup_server_progress() {
  form->progressBar->setFormat(progress_text("sync:progress:action:cleaning-up-server"));
  // The sync phase left the item total as the range. With 7 items, a value of 100 would be
  // ignored, so the range is set back first.
  form->progressBar->setRange(0, 100);
  form->progressBar->setValue(100);
  form->label_currentAction->setText(QString());
}

// Shown in a message of its own; such an error neither joins the list nor raises errors_listed.
void Dialog_SyncProgress::on_error(const std::shared_ptr<const VNError>& error) { show_error_dialog(error, QString()); }

void Dialog_SyncProgress::on_sync_error(const std::string& entityName, const Path& entityPath, SyncAction action,
                                        const std::shared_ptr<const VNError>& error) {
  (void)entityPath;
  // The first error opens the area that setup() left collapsed: the heading gets its own height,
  // the list at least 200 pixels, and the spacer gives up its room.
  if (!errors_shown) {
    form->label_error->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form->scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    form->scrollArea->setMinimumHeight(200);
    form->trailing_spacer->changeSize(0, 0, QSizePolicy::Ignored, QSizePolicy::Ignored);
    // A layout does not notice changeSize on an item it already holds, so it has to be told to
    // recompute.
    form->verticalLayout->invalidate();
  }
  // Library titles and server paths are shown as text, never as markup;
  // long ones wrap within the window.
  const QString message = error ? QString::fromStdString(error->get_message()) : QString();
  // Escaping comes last for each part, after wrappable_text, so the bold and line-break tags added
  // here are the sole markup. A title such as "a<b" appears as typed.
  const QString entry = "<b>" + wrappable_text(QString::fromStdString(entityName)).toHtmlEscaped() + "</b> (" +
                        QString::fromStdString(progress_action_name(action)).toHtmlEscaped() + ") :<br>" +
                        wrappable_text(message).toHtmlEscaped();
  auto* label = new QLabel(entry, form->scrollArea_error_contents);
  label->setTextFormat(Qt::RichText);
  // errors_shown is still false for the first entry, which therefore gets no dividing line; it is
  // set just after.
  progress_list_add(form->verticalLayout_2, form->scrollArea_error_contents, label, errors_shown);
  errors_shown = true;
  ++errors_listed;
}

void Dialog_SyncProgress::on_conflict_copy(const std::string& entityName, SyncAction action,
                                           const std::string& copyTitle) {
  // The counter doubles as the "first entry" test, so it must be raised at the end, after
  // progress_list_add has used it too.
  if (conflict_copies_listed == 0) {
    form->widget_conflictCopies->setVisible(true);
    form->trailing_spacer->changeSize(0, 0, QSizePolicy::Ignored, QSizePolicy::Ignored);
    form->verticalLayout->invalidate();
  }
  // A push kept the server's version as the copy; a pull this computer's.
  const char* id = action == SyncAction::PUSH_UPDATE ? "sync:progress-dialog:conflict-copy:server-version-kept"
                                                     : "sync:progress-dialog:conflict-copy:library-version-kept";
  auto* label = new QLabel(wrappable_text(progress_format(id, entityName, copyTitle)),
                           form->scrollArea_conflictCopies_contents);
  // Without this QLabel would guess the format, and a title that looks like HTML could be rendered
  // as such. The error entries escape their text instead, because they need bold type.
  label->setTextFormat(Qt::PlainText);
  progress_list_add(form->verticalLayout_conflictCopies, form->scrollArea_conflictCopies_contents, label,
                    conflict_copies_listed > 0);
  ++conflict_copies_listed;
}

void Dialog_SyncProgress::on_login_error_signal() {
  // Closes the progress window before the password notice or the sign-in dialog opens. The dialog
  // object must still exist afterwards, since it is passed on as the parent.
  done(1);
  on_login_error(server_type, this);
}

void Dialog_SyncProgress::on_all_sync_tasks_ended() {
  if (AppPreferences_Qt::get_instance().get_auto_close_sync_window()) {
    done(1);
  } else {
    // The title no longer says "in progress" over a run that has ended.
    setWindowTitle(progress_text("sync:progress-dialog:title:finished"));
    form->button_cancel->setText(progress_text("sync:progress-dialog:close-button"));
    // Undoes the disabling in on_cancel, as a stopped run also ends here; otherwise the close
    // button could not be pressed.
    form->button_cancel->setEnabled(true);
    // The larger count wins: with 2 in the last progress report and 3 entries listed, the text
    // says 3. Conflict copies are not included.
    const int errors = std::max(error_count, errors_listed);
    form->progressBar->setFormat(errors != 0 ? progress_format("sync:progress:action:finished-with-errors", errors)
                                             : progress_text("sync:progress:action:finished"));
    // A full bar whatever the last total was, also after a run that stopped early or had nothing
    // to do.
    form->progressBar->setRange(0, 100);
    form->progressBar->setValue(100);
    form->label_currentAction->setText(QString());
  }
  // Set in both branches and after the texts; from here on on_cancel closes instead of asking for
  // a stop.
  finished = true;
}

// The return value tells reject() whether the window stays open and a notice is due.
bool Dialog_SyncProgress::on_cancel() {
  if (finished) {
    done(1);
    return false;
  }
  // This is a request, not a wait: the window stays open and the handlers go on until the end of
  // the tasks is reported.
  SyncerBackgroundProcess::get_instance().request_stop();
  form->button_cancel->setText(progress_text("sync:progress-dialog:cancel-in-progress"));
  // Stops further clicks on the button. Escape and the close control still come through reject()
  // and may repeat the request.
  form->button_cancel->setEnabled(false);
  return true;
}

void Dialog_SyncProgress::reject() {
  // QDialog::reject is deliberately not called, as it would hide the window during the run.
  // QDialog's close handling calls reject() and ignores the close event while the window is still
  // visible. Once finished, on_cancel has already closed the window with done(1).
  if (on_cancel())
    show_message_dialog(MessageType_Info, translate("pc:sync:progress-dialog:warning:wait-until-finished"), nullptr);
}

void Dialog_SyncProgress::on_login_error(CloudServerType type, QWidget* parent) {
  RemoteStorageFactory* factory = RemoteStorageFactory::get_instance();
  // A missing factory and a type without storage both end up as None below.
  std::shared_ptr<RemoteStorage> storage = factory ? factory->create_remote_storage(type) : nullptr;
  // A type without a backend has nothing to sign in to, like a local folder.
  const AuthorizationType authorization = storage ? storage->get_authorization_type() : AuthorizationType::None;
  switch (authorization) {
    case AuthorizationType::Password:
      show_message_dialog(MessageType_Error, translate("pc:sync:passwort-login:error"), nullptr);
      break;
    case AuthorizationType::OAuth: {
      // The dialog lives on the stack, and exec() returns when it closes, so this call blocks
      // until the user is done.
      Dialog_CloudServerLogin_OAuth dialog(type, parent);
      dialog.exec();
      break;
    }
    case AuthorizationType::None:
      // The user sees nothing in this case; it is just logged, since a refused sign-in is not
      // expected from a backend without one.
      crash_log_message("assert Dialog_SyncProgress::on_login_error", "AuthorizationType::None");
      break;
  }
}
