#pragma once
// The File menu's actions. For now only Save exists, which follows the
// active editor window; the other entries come with the file operations.

class EditorWindow;
class QAction;
class QObject;

class Actions_FileIO {
 public:
  explicit Actions_FileIO(QObject* owner);

  // The active editor window (null: none): Save is enabled when its image
  // has unsaved changes.
  void set_current_editor(EditorWindow* window);
  // Re-reads whether the image library is available.
  void update_import_enabled();

  // Saves the active image.
  QAction* action_save = nullptr;
  // The window given last.
  EditorWindow* current_editor = nullptr;
};
