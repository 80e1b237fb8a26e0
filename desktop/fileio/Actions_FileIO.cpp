#include "desktop/fileio/Actions_FileIO.h"

#include <QAction>

#include "base/i18n/TranslationPool.h"
#include "desktop/editor/EditorWindow.h"

Actions_FileIO::Actions_FileIO(QObject* owner) {
  action_save = new QAction(QString::fromStdString(translate("pc:mainwindow:menu:file:save")), owner);
  action_save->setShortcuts(QKeySequence::Save);
  action_save->setEnabled(false);
}

void Actions_FileIO::set_current_editor(EditorWindow* window) {
  current_editor = window;
  action_save->setEnabled(window && window->is_modified());
}

void Actions_FileIO::update_import_enabled() {}
