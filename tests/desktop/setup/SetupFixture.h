#pragma once
// A private HOME for the setup wizard's tests: the settings store in it,
// the offered folders below it, a fresh image library and preferences
// loaded from the store, the English texts, and the directory chooser
// answered by the test.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include "base/core/Path.h"
#include "desktop/support/EnglishTexts.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/support/SettingsSandbox.h"

class ImageLibrary_Qt;

class SetupFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes values (key "group/name") into the store, then loads the preferences from it.
  void store_and_load(const std::map<QString, QVariant>& values);
  // The store's file as text, and one value read back from it.
  std::string settings_text() const;
  QVariant stored(const QString& key) const;
  QString home(const QString& relative = QString()) const;

  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  std::shared_ptr<ImageLibrary_Qt> library;
  std::shared_ptr<AppPreferences_Qt> prefs;
  std::optional<Path> picked;  // the chooser's answer
  int chooser_runs = 0;
};
