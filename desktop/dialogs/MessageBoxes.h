#pragma once
// The desktop's modal message boxes: errors with their causes, plain
// messages and yes/no questions. GUI thread only.
//
// The rest of this folder: ErrorReporting, the shell's reports over these
// boxes; Dialog_StringScriptExpr_Info, the script help as rich text behind the
// information buttons; AboutDialog with the newest release per channel;
// Dialog_ShowLicenses with the components' notices in licenses/
// (OpenSourceComponents); Breadcrumbs, the shown folder as escaped links from
// the root; the file dialogs every question goes through (FileTypeMask,
// ask_open_file_names, ask_directory_name, ask_save_file_name, which completes
// a missing suffix and asks again on a wrong one, ask_overwrite_file and
// confirm_overwrite_existing_files); ElementLockingDialog
// (position and value locks in one step, tri-state when they differ);
// Dialog_Editor_Properties (tag properties, each change one merged step);
// ClipboardPasteDialog (options kept in the preferences; pasting into the open
// image or into a library image under "lock:clipboard-paste"); ChoicesDialog;
// Dialog_Feedback (support address, prepared mail, log folder, zips of recent
// logs); PreferencesPage, what a page of the preferences dialog applies;
// ExportRun with ExportProgressDialog, the frame every export and import runs
// in (the last folder of its kind, the progress with Cancel, the closing
// message); and FileWritingJobs with OverwriteQuestion, which ask file by file
// whether an existing file may be replaced.

#include <memory>
#include <string>

#include <QString>

#include "base/core/VNError.h"

class QMessageBox;
class QWidget;

// Message types: they choose the window title and the icon of plain messages.
enum MessageType : int { MessageType_Info = 0, MessageType_Warning = 1, MessageType_Error = 2 };

// Sets box's window title for type (0 "Information", 1 "Warning", 2 "Error"); other types set nothing.
void set_error_dialog_window_title(QMessageBox* box, int type);
// A modal error box without parent: the message, the chain of first causes as
// details and informative (or, when empty, the first cause's message).
void show_error_dialog(const VNErrorPtr& error, const QString& informative);
// A modal box with parent showing text (UTF-8) with the title and icon of type.
void show_message_dialog(int type, const std::string& text, QWidget* parent);
// A modal Yes/No question without parent, No the default; true only for Yes.
bool ask_yes_no_dialog(int type, const QString& question);
