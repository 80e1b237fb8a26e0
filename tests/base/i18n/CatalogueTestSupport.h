#pragma once
// Helpers for the catalogue tests: a scratch directory with PO files, and a
// capture of the catalogue log.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/i18n/CatalogueLog.h"

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vn-catalogue-XXXXXX").string();
    char* p = mkdtemp(&tmpl[0]);
    path_ = p ? p : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file below the directory (creating subdirectories); returns its path.
  std::string write(const std::string& rel, const std::string& content) const {
    const std::filesystem::path full = std::filesystem::path(path_) / rel;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
  }

 private:
  std::string path_;
};

// A catalogue text with a UTF-8 header and the given entries.
inline std::string po_file(const std::string& entries, const std::string& charset = "UTF-8",
                           const std::string& plural = "nplurals=2; plural=(n != 1);") {
  return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" + charset + "\\n\"\n\"Plural-Forms: " + plural +
         "\\n\"\n\n" + entries;
}

// One context entry.
inline std::string po_entry(const std::string& ctxt, const std::string& msgid, const std::string& msgstr) {
  return "msgctxt \"" + ctxt + "\"\nmsgid \"" + msgid + "\"\nmsgstr \"" + msgstr + "\"\n\n";
}

// Collects the catalogue log while it lives; afterwards the log goes to standard error again.
class CatalogueLogCapture {
 public:
  CatalogueLogCapture() {
    CatalogueLog::set_info_callback([this](const std::string& m) { info.push_back(m); });
    CatalogueLog::set_warning_callback([this](const std::string& m) { warnings.push_back(m); });
    CatalogueLog::set_error_callback([this](const std::string& m) { errors.push_back(m); });
  }
  ~CatalogueLogCapture() { CatalogueLog::switch_off(); }
  bool error_mentions(const std::string& text) const {
    for (const auto& e : errors)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }
  bool warning_mentions(const std::string& text) const {
    for (const auto& e : warnings)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> info, warnings, errors;
};
