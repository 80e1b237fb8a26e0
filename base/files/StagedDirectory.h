#pragma once
// A directory that is built under a hidden temporary name beside its target
// (the form of a save temporary, so listings never show it) and renamed into
// place once it is whole, so that a crash leaves the target either complete
// or absent. What a killed process leaves behind is removed by the next
// sweep of its directory (remove_dead_in) or of the whole tree at the next
// start (remove_dead_remnants). One object per directory; not shared between
// threads.

#include <functional>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/core/VNResult.h"

class StagedDirectory {
 public:
  StagedDirectory() = default;
  // Removes the hidden directory unless it was published.
  ~StagedDirectory();
  StagedDirectory(const StagedDirectory&) = delete;
  StagedDirectory& operator=(const StagedDirectory&) = delete;

  // Makes the hidden directory for target (whose parent must exist), with its
  // mark; the value is its path.
  VNResult<Path> create(const Path& target);
  // Renames the hidden directory to the target and removes the mark from it;
  // fails with EEXIST when an entry of the target's name appeared meanwhile
  // (the hidden one stays).
  VNResult<void> publish();
  // Removes the hidden directory with its content.
  void discard();

  // Where the content is built; empty before create.
  const Path& staging_path() const { return staging_; }
  const Path& target_path() const { return target_; }
  bool is_published() const { return published_; }

  // A temporary that a sweep could not remove, and why.
  struct Remnant {
    Path path;
    VNErrorPtr error;
  };
  // Every hidden tree of this program holds an empty mark file, from its
  // creation or from just before a removal hides it until it is published or
  // gone: the sweep's proof that the tree is no user's. Its name is a save
  // temporary of the writer (kMarkStem + ".tmp-<pid>-<n>"), which listings
  // and copies hide.
  static constexpr const char* kMarkStem = ".vindral-staging";
  // Whether name (a last path part) is such a mark.
  static bool is_mark_name(const std::string& name);

  // Which dead temporaries of files (and links) a sweep takes from a
  // directory; this program's hidden trees and marks go wherever they are.
  // Both are asked with last parts; an empty one answers false.
  struct SweepRule {
    // Whether an entry of this name (not a directory) makes its directory
    // the program's own, whose dead temporaries all go (a bundle's annotation).
    std::function<bool(const std::string& name)> owns_directory;
    // Elsewhere, whether the temporaries of a file of this name are the
    // program's (a folder's description): those of other names stay, as
    // they may be another program's.
    std::function<bool(const std::string& target)> writes_there;
  };

  // Removes the temporaries directly in directory whose writers no longer
  // run (is_dead_temporary_path) and that this program made: hidden trees of
  // copies and creations never published, trees of deletions never finished
  // (each holding its mark; an empty one goes too), marks left in published
  // trees, and the temporary files of saves that rule counts as the
  // program's. A directory of such a name without its mark came from
  // elsewhere (a user's folder from another system) and stays. Trees go
  // with all they hold; a link goes as a link, its target untouched. A live
  // writer's temporaries stay. One listing of directory. The value holds
  // each temporary that could not be removed; it stays for the next sweep.
  // A directory that cannot be listed is no failure here.
  static std::vector<Remnant> remove_dead_in(const Path& directory, const SweepRule& rule);
  // remove_dead_in for root and every directory below it that is not hidden
  // (links not followed).
  static std::vector<Remnant> remove_dead_remnants(const Path& root, const SweepRule& rule);
  // remove_dead_remnants in steps: sweeps the directories of pending (full
  // paths; each one's subdirectories join it) one at a time while go_on
  // answers true before each, and leaves the rest in pending.
  static std::vector<Remnant> remove_dead_remnants_while(std::vector<std::string>& pending,
                                                         const std::function<bool()>& go_on, const SweepRule& rule);
  // Removes the directory tree at path so that a crash leaves it either whole
  // under its name or hidden: it is renamed to a temporary sibling first
  // (and back when the removal fails part way).
  static VNResult<void> remove_tree(const Path& path);

 private:
  Path target_;
  Path staging_;
  std::string mark_;  // last part of the staging's mark, held in flight
  bool published_ = false;
};
