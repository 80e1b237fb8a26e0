#pragma once
// What killed operations leave in the library: hidden trees of copies and
// imports never published, of removals never finished, and temporary files
// of saves, whose writers no longer run (StagedDirectory::remove_dead_in).
// Outside a bundle's folder only the temporaries of what the library writes
// there (annotations, folder descriptions) go: the root may be a folder the
// user chose, whose other files of that form are other programs'.
// Each library operation sweeps the folders it adds to, removes from or
// renames in before it changes them; the start-up sweeps the whole library.
// What cannot be removed is logged (category File) and stays for the next
// sweep.

#include <functional>
#include <string>
#include <vector>

#include "base/core/Path.h"

class RemnantSweep {
 public:
  // Sweeps folder (its own entries, not below), unless a Scope on this
  // thread swept it already.
  static void sweep_folder(const Path& folder);
  // Sweeps root and every folder and bundle below it.
  static void sweep_library(const Path& root);
  // sweep_library while go_on answers true, asked before each folder; the
  // folders (full paths) left to sweep, with sweep_folders.
  static std::vector<std::string> sweep_library_while(const Path& root, const std::function<bool()>& go_on);
  // Goes on with the folders left by sweep_library_while (and those below
  // them) while go_on answers true; leaves the rest in folders.
  static void sweep_folders(std::vector<std::string>& folders, const std::function<bool()>& go_on);

  // While one exists on the stack of a thread, each folder is swept only
  // once on that thread: an operation of many steps (a batch of copies, a
  // purge) lists a large folder once, not for every entry. Scopes nest; the
  // outermost holds the record.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };
};
