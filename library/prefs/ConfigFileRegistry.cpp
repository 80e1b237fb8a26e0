/*
 * Maps section names to their files and moves whole sections between memory and disk. load_all
 * fills the entries and records how far each one got; reads then copy a section out of its
 * document, while both ways of writing pass through refusal and end in store. The private helpers
 * take no lock: they rely on the public method that calls them holding the mutex, which is not
 * recursive.
 */
#include "library/prefs/ConfigFileRegistry.h"

#include <exception>
#include <memory>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/platform/AppDirectories.h"

namespace {

VNErrorPtr internal_error(const std::string& detail) { return std::make_shared<VNError_InternalError>(detail); }

std::vector<ConfigFileEntry> registered_files() {
  struct File {
    const char* name;
    const char* section;
  };
  // A section name may stand in one row only, as find_file returns the first match. load_all reads
  // the files in this order.
  static const File kFiles[] = {
      {"preferences.cfg", "preferences"},
      {"prototypes.cfg", "element-prototypes"},
      {"templates.cfg", "templates"},
  };
  std::vector<ConfigFileEntry> entries;
  for (const File& f : kFiles) {
    ConfigFileEntry entry;
    entry.file_name = f.name;
    entry.sections = {f.section};
    entries.push_back(std::move(entry));
  }
  return entries;
}

// error must not be null, since its message is read here.
void report(const std::string& what, const std::string& file, const VNErrorPtr& error) {
  soft_warn(false, "ConfigFileRegistry", what + " \"" + file + "\": " + error->get_full_message());
}

}  // namespace

ConfigFileRegistry::ConfigFileRegistry() : entries_(registered_files()) {}

ConfigFileRegistry& ConfigFileRegistry::get_instance() {
  static ConfigFileRegistry registry;
  return registry;
}

VNResult<void> ConfigFileRegistry::load_all() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (loaded_) return {};
  // Set before anything is read, so a failed load is not repeated. Later calls return success, and
  // the entry states alone then tell which files may be written.
  loaded_ = true;
  AppDirectories* directories = AppDirectories::get_instance();
  const std::string settings = directories ? directories->get_settings_directory() : std::string();
  // A relative path would put the files into the working directory.
  if (settings.empty()) return internal_error("no settings directory for the configuration files");
  for (ConfigFileEntry& entry : entries_) {
    entry.path = Path(settings) / entry.file_name;
    entry.document = std::make_shared<ConfigFile>();
    VNResult<void> read = entry.document->read_from_file(entry.path);
    if (VNErrorPtr error = read.get_error()) {
      // The entries after this one stay NotRead. If prototypes.cfg fails, preferences.cfg can
      // still be written, while writes to templates.cfg are refused.
      entry.state = ConfigFileEntry::LoadState::Failed;
      entry.load_error = error;
      return error;
    }
    entry.state = ConfigFileEntry::LoadState::Read;
  }
  return {};
}

nlohmann::json ConfigFileRegistry::read_section(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const ConfigFileEntry* entry = find_file(name);
  if (!entry) return nlohmann::json::object();
  // The state is not checked: a file that failed to load still has its header-only document, so
  // its section comes back as an empty object.
  return entry->document->get_section(name);
}

VNResult<void> ConfigFileRegistry::write_section(const std::string& name, const nlohmann::json& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  ConfigFileEntry* entry = find_file(name);
  // A null entry is refused too, so the dereference below is reached only with a file that was
  // found.
  if (VNErrorPtr refused = refusal(entry, name)) return refused;
  return store(*entry, name, value);
}

VNResult<void> ConfigFileRegistry::update_section(const std::string& name, const SectionChange& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  ConfigFileEntry* entry = find_file(name);
  if (VNErrorPtr refused = refusal(entry, name)) return refused;
  // The change works on this copy, so an exception halfway through leaves the document as it was.
  nlohmann::json section = entry->document->get_section(name);
  try {
    // An empty function changes nothing, but the file is still written.
    if (change) change(section);
  } catch (const std::exception& e) {
    VNErrorPtr error = internal_error(std::string("cannot change configuration section: ") + e.what());
    report("cannot update", entry->path.to_string(), error);
    return error;
  }
  return store(*entry, name, section);
}

void ConfigFileRegistry::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The new entries are NotRead and have no path, so writes are refused until load_all has run
  // again.
  entries_ = registered_files();
  loaded_ = false;
}

ConfigFileEntry* ConfigFileRegistry::find_file(const std::string& name) {
  for (ConfigFileEntry& entry : entries_)
    for (const std::string& section : entry.sections)
      if (section == name) return &entry;
  return nullptr;
}

VNErrorPtr ConfigFileRegistry::refusal(const ConfigFileEntry* entry, const std::string& name) const {
  VNErrorPtr error;
  std::string file = name;
  // The null test must come first, because the later branches read the entry.
  if (!entry) {
    error = internal_error("unknown configuration section \"" + name + "\"");
  } else if (!loaded_) {
    error = internal_error("configuration written before it was loaded");
    file = entry->file_name;
  } else if (entry->state == ConfigFileEntry::LoadState::Failed) {
    error = entry->load_error;
    file = entry->path.to_string();
  } else if (entry->state == ConfigFileEntry::LoadState::NotRead) {
    error = internal_error("configuration file was not loaded");
    // The path is still empty when load_all stopped before this entry or found no settings
    // directory.
    file = entry->path.empty() ? entry->file_name : entry->path.to_string();
  }
  if (error) report("refused to write", file, error);
  return error;
}

VNResult<void> ConfigFileRegistry::store(ConfigFileEntry& entry, const std::string& name,
                                         const nlohmann::json& value) {
  // Memory first: a failed write leaves the change for the next one.
  entry.document->set_section(name, value);
  VNResult<void> written = entry.document->write_to_file(entry.path);
  if (VNErrorPtr error = written.get_error()) {
    report("cannot write", entry.path.to_string(), error);
    return error;
  }
  return {};
}
