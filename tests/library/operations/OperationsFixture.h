#pragma once
// A library root in a scratch directory with a source and a target folder,
// the records the library sends, and images written on the spot.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FsScratch.h"
#include "base/locks/ChangeOperation.h"

class BundleBatch;
class DataBundle;
class ProjectFolder;

class OperationsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A width x height JPEG written on the spot (its bytes into bytes when
  // given) imported into folder under title, joining batch when given; empty
  // after a failed assertion.
  std::shared_ptr<DataBundle> import_picture(const std::shared_ptr<ProjectFolder>& folder, const std::string& title,
                                             int width = 8, int height = 6, std::vector<uint8_t>* bytes = nullptr,
                                             BundleBatch* batch = nullptr);

  // "kind path origin" of each record since the test began.
  std::vector<std::string> record_lines() const;

  FsScratchDir dir;
  std::vector<ChangeOperation> records;
  std::shared_ptr<std::function<void(ChangeOperation)>> listener;
  std::shared_ptr<ProjectFolder> src, dst;
};

// Gives path and everything below it to the user that fs_run_unprivileged
// runs as, so that a child without privileges may change it.
void give_to_unprivileged(const Path& path);

// The photo file imported into folder under title, joining batch when given;
// empty after a failed expectation.
std::shared_ptr<DataBundle> import_photo(const std::shared_ptr<ProjectFolder>& folder, const Path& photo,
                                         const std::string& title, BundleBatch* batch = nullptr);

// The temporaries of writers that no longer run at or below root, as the
// next run of the program finds them (not those inside another one; links
// not followed).
std::vector<Path> dead_temporaries_below(const Path& root);

// The next library operation in holder, a folder or a bundle, after a kill:
// in a bundle a save of its annotation; in a folder, by kind % 3, the import
// of photo, a new folder, or a copy of the bundle copy_source, each removed
// for good again. Empty, or what went wrong.
std::string next_operation_in(const Path& holder, int kind, const Path& photo, const Path& copy_source);

// Writes a width x height picture in the format of mime_type ("image/jpeg", "image/png").
void write_picture(const Path& path, const std::string& mime_type, int width = 8, int height = 6);
