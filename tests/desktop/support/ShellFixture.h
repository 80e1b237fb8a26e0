#pragma once
// What the shell's tests share: a private HOME with the settings store in
// it, the application preferences installed, and sinks in place of the
// modal error and message boxes and the sounds, so that a test reads what
// the user would have seen and heard.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNError.h"
#include "desktop/dialogs/ErrorReporting.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/support/SettingsSandbox.h"
#include "support/TestTranslations.h"

class EditCore;
class EditCoreContext;
class ImageEditingContext;
class DataBundle;
class FakeAnnotationBundle;

class ShellFixture {
 public:
  ShellFixture();
  ~ShellFixture();

  // A bundle of the test library holding a small photo.
  std::shared_ptr<DataBundle> library_bundle(const std::string& name);
  // An opened library image titled title with one test element and no
  // unsaved change; with library false an image file opened without import
  // (saved only through the destructive-overwrite question and the exports).
  std::shared_ptr<ImageEditingContext> make_context(const std::string& title, bool library = true);

  ScopedTranslationPool translations;
  SettingsSandbox sandbox;
  std::shared_ptr<AppPreferences_Qt> prefs;
  std::vector<VNErrorPtr> errors;
  std::vector<std::pair<MessageKind, std::string>> messages;
  std::vector<std::string> sounds;

  Path library_root() const { return sandbox.home() / "library"; }
};
