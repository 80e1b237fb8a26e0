#pragma once
// The process-wide owner of the configuration files "preferences.cfg",
// "prototypes.cfg" and "templates.cfg" in the settings directory. It loads
// them once at start-up and serves whole sections from memory; each write
// rewrites the file that holds the section. One mutex guards everything and
// is held for each whole operation, disk access included.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNResult.h"
#include "library/prefs/ConfigFileEntry.h"

class ConfigFileRegistry {
 public:
  // Changes a section in place. Runs under the registry's mutex, so it must
  // not call the registry.
  using SectionChange = std::function<void(nlohmann::json& section)>;

  // The registry, made on first use (safe from several threads at once).
  static ConfigFileRegistry& get_instance();

  // Reads every file, in registry order, from the settings directory of the
  // installed AppDirectories. Runs once per process whatever the outcome; a
  // later call succeeds at once. Stops at the first file that fails with its
  // error; missing files read as empty.
  VNResult<void> load_all();

  // A copy of the section from memory; an empty object when the file does
  // not hold it, is not loaded or the name is unknown. Never touches the disk.
  nlohmann::json read_section(const std::string& name);

  // Replaces the section in memory and writes its file. Refused before
  // load_all (VNError_InternalError) and for a file whose load failed (that
  // error), so that a file that was not read is never written over. A failed
  // write keeps the change in memory for the next write; every failure is
  // also reported to the crash log with the file's path.
  VNResult<void> write_section(const std::string& name, const nlohmann::json& value);

  // Runs change on the section (an empty object when absent) and writes the
  // file, in one lock period, so that concurrent updates of different parts
  // of one section are all kept. Refusals and failures as write_section; a
  // change that throws leaves the section unchanged (VNError_InternalError).
  VNResult<void> update_section(const std::string& name, const SectionChange& change);

  // Forgets every document and the loaded flag, so that the next load_all
  // reads the then settings directory afresh. For tests.
  void reset();

 private:
  ConfigFileRegistry();
  // The entry holding the section, or null.
  ConfigFileEntry* find_file(const std::string& name);
  // The reason a section may not be written now, or null.
  VNErrorPtr refusal(const ConfigFileEntry* entry, const std::string& name) const;
  // Stores value as the section and writes the file; reports failures.
  VNResult<void> store(ConfigFileEntry& entry, const std::string& name, const nlohmann::json& value);

  std::mutex mutex_;
  std::vector<ConfigFileEntry> entries_;
  bool loaded_ = false;
};
