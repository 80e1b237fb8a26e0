#pragma once
// One JSON configuration file in the per-user settings directory: a header
// ("filetype" and "version") and one top-level key per section, stored in
// the compressed form of the stored-text codec and replaced atomically.
// Keys the system does not know are kept and written back unchanged. No
// lock of its own: the registry serialises every access.

#include <string>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "base/core/VNResult.h"

class ConfigFile {
 public:
  // The "filetype" of every configuration file.
  static constexpr const char* kFileType = "Vindral-config-file";
  // The version a new document gets, and the newest one reading accepts.
  static constexpr int kCurrentVersion = 1;
  // The "version" taken when a file has none; it reads as too new.
  static constexpr int kMissingVersion = 9999;

  // A document holding the header only.
  ConfigFile();

  // A copy of the section, or an empty object when the document has none.
  nlohmann::json get_section(const std::string& name) const;
  // Replaces the section as a whole; the other keys stay as they are.
  void set_section(const std::string& name, const nlohmann::json& value);

  // Checks the header of the parsed file at path and on success makes the
  // document a copy of it. VNError_ConfigFile_NoValidConfigFile (naming path)
  // for anything but an object with "filetype" kFileType (exact bytes) and a
  // "version" that is absent, a number or a boolean;
  // VNError_ConfigFile_VersionTooNew for a version above kCurrentVersion,
  // absent counting as kMissingVersion.
  VNResult<void> check_header(const nlohmann::json& parsed, const Path& path);

  // Reads the file at path into the document. Nothing at the path and no
  // backup beside it is success with the document unchanged. A file that is
  // missing or does not read as a configuration file is taken from a sound
  // backup left beside it by an interrupted write; a version that is too new
  // is reported, never replaced by the backup. On failure the document is
  // unchanged and the file is left alone.
  VNResult<void> read_from_file(const Path& path);
  // Writes the whole document to path in the compressed form, replacing the
  // file atomically (mode 0600). The document is unchanged either way.
  VNResult<void> write_to_file(const Path& path) const;

  // The document as stored before encoding: JSON with two blanks of
  // indentation, keys in byte order, text outside ASCII as UTF-8. Invalid
  // UTF-8 in a string is written as U+FFFD.
  std::string to_text() const;
  // The whole document.
  const nlohmann::json& get_document() const { return document_; }

 private:
  nlohmann::json document_;
};
