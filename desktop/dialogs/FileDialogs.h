#pragma once
// The desktop's file and directory dialogs: every place that asks the user
// for files to open, a target directory or a name to save under goes through
// these. Modal, GUI thread only. A cancelled dialog is no error: the result
// is then empty.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "base/core/Path.h"
#include "base/files/FilenameUtils.h"
#include "desktop/dialogs/FileTypeMask.h"

class QWidget;

// Asks for one existing file, or several when several, offering the filters
// of mask with the images combined; the toolkit's default directory. The
// chosen paths (UTF-8), empty when cancelled.
std::vector<Path> ask_open_file_names(QWidget* parent, const QString& title, bool several, FileTypeMask mask);

// Asks for a directory (hidden ones listed too), starting in start (the
// toolkit's default when empty); nothing when cancelled.
std::optional<Path> ask_directory_name(QWidget* parent, const QString& title, const Path& start = Path());

// Asks for a file to save under, starting with proposed_path (UTF-8, usually
// directory, name and the wanted suffix) selected and offering mask's
// filters, the one of the proposed suffix selected. A typed name without suffix gets the proposed suffix; a suffix
// outside mask's set shows wrong_suffix_message (already translated) and asks
// again. Before a completed name that exists is returned, the toolkit's
// replace question is asked for it; No asks again with that name. The
// returned suffix keeps the case the user typed. Nothing when cancelled.
std::optional<SplitPath> ask_save_file_name(QWidget* parent, const std::string& proposed_path, FileTypeMask mask,
                                            const std::string& wrong_suffix_message);
