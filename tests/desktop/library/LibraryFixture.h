#pragma once
// A library root in a scratch directory made the installed library's root,
// the English texts, preferences in a private HOME, and an empty entity cache.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QImage>

#include "InstalledLibrary.h"
#include "desktop/support/EnglishTexts.h"
#include "library/support/SettingsSandbox.h"
#include "support/FsScratch.h"

class DataBundle;
class ProjectFolder;

class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<ProjectFolder> folder(const Path& path);
  std::shared_ptr<DataBundle> bundle(const Path& path);
  // Stores image as the bundle's thumbnail file (PNG).
  void store_thumbnail(const std::shared_ptr<DataBundle>& bundle, const QImage& image);

  ScopedEnglishTexts texts;
  SettingsSandbox sandbox;
  FsScratchDir dir;
  Path root;
  std::shared_ptr<CountingPreferences> prefs;
};
