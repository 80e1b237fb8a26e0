#pragma once
// What the shell's tests share: a private HOME with the settings store in
// it, the application preferences installed, and sinks in place of the
// modal error and message boxes and the sounds, so that a test reads what
// the user would have seen and heard.

#include <memory>
#include <string>
#include <vector>

#include "base/core/VNError.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/support/SettingsSandbox.h"
#include "support/TestTranslations.h"

class EditCore;
class EditCoreContext;
class FakeAnnotationBundle;

class ShellFixture {
 public:
  ShellFixture();
  ~ShellFixture();

  // An editor context of a library bundle titled title (its annotation in
  // memory unless not loaded), with one test element.
  std::shared_ptr<EditCoreContext> make_context(const std::string& title, bool loaded = true);

  ScopedTranslationPool translations;
  SettingsSandbox sandbox;
  std::shared_ptr<AppPreferences_Qt> prefs;
  std::vector<VNErrorPtr> errors;
  std::vector<std::pair<MessageKind, std::string>> messages;
  std::vector<std::string> sounds;
};
