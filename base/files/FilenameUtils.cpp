#include "base/files/FilenameUtils.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/core/AppConfig.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"

int filename_rules_for_os(int os_kind) {
  if (os_kind >= 1 && os_kind <= 5) return os_kind - 1;
  return FilenameRules_Windows;
}

int filename_rules_for_server_type(int server_type) {
  switch (server_type) {
    case CloudServerKind_GoogleDrive: return FilenameRules_GoogleDrive;
    case CloudServerKind_Dropbox: return FilenameRules_Dropbox;
    case CloudServerKind_Nextcloud: return FilenameRules_Nextcloud;
    case CloudServerKind_WebDav: return FilenameRules_WebDav;
    case CloudServerKind_OneDrive: return FilenameRules_OneDrive;
    default: return filename_rules_for_os(get_current_os());
  }
}

namespace {

bool is_replaced(unsigned char c, int rules) {
  switch (c) {
    case '/': case '\\': case ':': case ',': case '?': case '*':
    case '|': case '"': case '<': case '>': case '#': case ' ':
    // No system takes a NUL in a name, and the C path would end at it:
    // "..\0x" would name the parent directory.
    case '\0':
      return true;
    case '%':
      return rules == FilenameRules_OneDrive;
    default:
      return false;
  }
}

}  // namespace

std::string make_valid_filename(const std::string& text, int rules, int kind) {
  std::string out;
  out.reserve(text.size());
  bool previous_replaced = false;
  for (char c : text) {
    if (is_replaced(static_cast<unsigned char>(c), rules)) {
      if (!previous_replaced) out += '_';
      previous_replaced = true;
    } else {
      out += c;
      previous_replaced = false;
    }
  }
  if (!out.empty() && out[0] == '~') out[0] = '_';
  if (rules == FilenameRules_OneDrive && (kind == 0 || kind == 2) && !out.empty() && out.back() == '.')
    out.back() = '_';
  // The result becomes a path part: an empty name or a dot name would name
  // the directory itself or its parent.
  if (out.empty() || out == ".") return "_";
  if (out == "..") return "__";
  // A library folder or bundle named with a leading dot is hidden from every
  // listing, as the save temporaries (".name.tmp-...") are meant to be.
  if (kind == 2 && out[0] == '.') out[0] = '_';
  return out;
}

bool is_safe_path_part(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool is_deletion_mark_name(const std::string& name) { return name == kDeletionMarkFileName; }

bool is_safe_foreign_path_part(const std::string& name) {
  return is_safe_path_part(name) && !is_save_temporary_name(name) && !is_deletion_mark_name(name);
}

std::string SplitPath::get_filename() const {
  if (suffix.empty()) return stem;
  return stem + "." + suffix;
}

void split_stem_and_suffix(const std::string& name, std::string& stem, std::string& suffix) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) {
    stem = name;
    suffix.clear();
  } else {
    stem = name.substr(0, dot);
    suffix = name.substr(dot + 1);
  }
}

SplitPath split_path(const std::string& text) {
  SplitPath parts;
  std::string last;
  const auto slash = text.rfind('/');
  if (slash == std::string::npos) {
    last = text;
  } else if (slash == 0) {
    parts.directory = "/";
    last = text.substr(1);
  } else {
    parts.directory = text.substr(0, slash);
    last = text.substr(slash + 1);
  }
  split_stem_and_suffix(last, parts.stem, parts.suffix);
  return parts;
}

std::string ensure_trailing_slash(const SplitPath& parts) {
  std::string out = parts.directory;
  if (!out.empty() && out.back() != '/') out += '/';
  return out + parts.get_filename();
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, const std::string& suffix, bool lower_tail) {
  if (text.size() < suffix.size()) return false;
  std::string tail = text.substr(text.size() - suffix.size());
  if (lower_tail) {
    for (char& c : tail)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == suffix;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
  for (const auto& s : list)
    if (s == text) return true;
  return false;
}

// A user who points TMPDIR elsewhere (a private or a larger disk) wants the
// scratch files there; a TMPDIR that names nothing usable leaves /tmp.
Path system_temporary_directory() {
  const char* tmp = std::getenv("TMPDIR");
  if (!tmp || tmp[0] != '/') return Path("/tmp");
  const Path named{std::string(tmp)};
  struct stat st {};
  // "/" itself is the empty Path, which callers would take for a relative one.
  if (named.empty() || SysCalls::get().stat(tmp, &st) != 0 || !S_ISDIR(st.st_mode)) return Path("/tmp");
  return named;
}

Path create_temporary_directory(const std::string& name) {
  const std::string valid = make_valid_filename(name, filename_rules_for_os(get_current_os()), 1);
  std::string path_template = (system_temporary_directory() / (valid + "-XXXXXX")).to_string();
  if (!SysCalls::get().mkdtemp(&path_template[0])) return Path();
  return Path(path_template);
}

VNResult<void> copy_file_to(const std::string& source, const std::string& destination) {
  return copy_file(Path(source), Path(destination));
}

VNResult<std::vector<uint8_t>> read_file(const char* path) { return read_file(Path(std::string(path)), 0); }

VNResult<bool> stat_is_directory(const Path& path) {
  struct stat st;
  if (SysCalls::get().stat(path.to_string().c_str(), &st) != 0) return VNErrorPtr(errno_error());
  return S_ISDIR(st.st_mode) != 0;
}

VNResult<std::vector<std::string>> list_directory_entries(const Path& directory) {
  const SysCalls& sys = SysCalls::get();
  DIR* dir = sys.opendir(directory.to_string().c_str());
  if (!dir) return VNErrorPtr(std::make_shared<VNError_Files_CannotReadDirectory>(directory.to_string()));
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const struct dirent* entry = sys.readdir(dir);
    if (!entry) break;
    names.emplace_back(entry->d_name);
  }
  // A listing cut short by a read error must not pass for the whole directory.
  const bool failed = errno != 0;
  sys.closedir(dir);
  if (failed) return VNErrorPtr(std::make_shared<VNError_Files_CannotReadDirectory>(directory.to_string()));
  return names;
}
