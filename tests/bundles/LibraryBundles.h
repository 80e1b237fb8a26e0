#pragma once
// The real library under editing-core tests, which cannot name it: its
// bundle operations installed, an installed image library whose notices are
// recorded, a private temporary directory of the application, and bundles
// made on the spot in a scratch folder (a blank canvas or a photo), with
// elements given as their stored JSON.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/locks/ChangeOperation.h"
#include "support/FsScratch.h"

class AnnotationBundle;

class LibraryBundles {
 public:
  // Installs everything; removed again (the directories, the notice
  // listener, the cached bundles) when the object goes.
  LibraryBundles();
  ~LibraryBundles();
  LibraryBundles(const LibraryBundles&) = delete;
  LibraryBundles& operator=(const LibraryBundles&) = delete;

  // The scratch folder the bundles are made in.
  Path root() const { return scratch_ / "library"; }
  // The application's temporary directory (mode 0700).
  Path temp_directory() const { return scratch_ / "tmp"; }
  // A new bundle on a blank canvas at root()/name holding elements (the
  // array of "elements"); null (and a failed test) when it cannot be made.
  std::shared_ptr<AnnotationBundle> make_canvas(const std::string& name,
                                                const nlohmann::json& elements = nlohmann::json::array());
  // A new bundle of a width x height PNG photo.
  std::shared_ptr<AnnotationBundle> make_photo(const std::string& name, int width, int height,
                                               const nlohmann::json& elements = nlohmann::json::array());
  // Replaces the bundle's elements and writes its annotation.
  void set_elements(AnnotationBundle& bundle, const nlohmann::json& elements);
  // The bundle of folder as a fresh read from disk (the cache forgets it first).
  std::shared_ptr<AnnotationBundle> reopen(const Path& folder);

  // The notices sent since construction (or the last clear).
  std::vector<ChangeOperation> notices;

 private:
  FsScratchDir scratch_;
  std::shared_ptr<void> listener_;
  struct Directories;
  std::unique_ptr<Directories> directories_;
};
