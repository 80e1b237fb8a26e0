#pragma once
// The fixture of a road over a library of its own: a fresh home with Qt's own
// dialogs, the configuration files read anew from it, and the library's path
// below it. Between roads the configuration files and the export defaults are
// reset, since both outlive a program run in this process.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"

namespace road_steps {

class LibraryRoad : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The file called name below the run's root.
  QString out(const char* name) const { return root_.filePath(name); }
  // Writes the home's "templates.cfg" holding just this template.
  void write_template(const nlohmann::json& entity_template) const;

  // The run's root: the home, the configuration and the library lie below it.
  QTemporaryDir root_;
  // "library" below the root; nothing is made there yet.
  Path library_;
};

}  // namespace road_steps
