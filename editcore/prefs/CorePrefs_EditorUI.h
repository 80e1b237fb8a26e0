#pragma once
// The preference group of options of the editor's user interface: what the core reads of it.

class CorePrefs_EditorUI {
 public:
  virtual ~CorePrefs_EditorUI() = default;
};
