#pragma once
// The fixture of a road over a library of its own: a fresh home with Qt's own
// dialogs, the configuration files read anew from it, and the library's path
// below it. Between roads the configuration files and the export defaults are
// reset, since both outlive a program run in this process.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/core/Path.h"

namespace road_steps {

class LibraryRoad : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The run's root: the home, the configuration and the library lie below it.
  QTemporaryDir root_;
  // "library" below the root; nothing is made there yet.
  Path library_;
};

}  // namespace road_steps
