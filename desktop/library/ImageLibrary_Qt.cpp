#include "desktop/library/ImageLibrary_Qt.h"

#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>

#include <QFileSystemWatcher>

#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/i18n/TranslationPool.h"
#include "base/platform/GuiThread.h"
#include "desktop/library/VNError_ImageLibrary_CannotCreate.h"

ImageLibrary_Qt::ImageLibrary_Qt() = default;

ImageLibrary_Qt::~ImageLibrary_Qt() = default;

int32_t ImageLibrary_Qt::get_state() { return state_; }

VNErrorPtr ImageLibrary_Qt::get_error() { return error_; }

Path ImageLibrary_Qt::get_root_directory() { return Path(root_directory_); }

VNErrorPtr ImageLibrary_Qt::set_root_directory(const std::string& path) {
  if (!is_directory(path)) {
    VNResult<std::string> made = create_directory(Path(path), true);
    if (!made.ok()) {
      state_ = 2;
      auto error = VNError_ImageLibrary_CannotCreate::with_cause(
          std::make_shared<VNError_ImageLibrary_CannotCreate>(path), made.get_error());
      error_ = error;
      return error;
    }
  }
  root_directory_ = path;
  validate_root_directory();
  broadcast_on_path_changed(Path(root_directory_));
  return nullptr;
}

VNErrorPtr ImageLibrary_Qt::open_root_directory(const std::string& path) {
  Path above(path);
  while (!above.empty() && !file_exists(above)) above = above.get_parent();
  if (!above.empty() && !is_directory(above)) return set_root_directory(path);
  root_directory_ = path;
  validate_root_directory();
  broadcast_on_path_changed(Path(root_directory_));
  return nullptr;
}

void ImageLibrary_Qt::validate_root_directory() {
  if (is_directory(root_directory_)) {
    state_ = 1;
    error_.reset();
  } else {
    error_ = std::make_shared<VNError_Files_DirectoryDoesNotExist>(root_directory_);
    state_ = 2;
  }
  // The start-up sets the root from a worker; the watch belongs to the GUI thread's event loop.
  run_in_gui_thread([this] { watch_for_missing_root(); });
}

void ImageLibrary_Qt::watch_for_missing_root() {
  if (watcher_ && !watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  if (state_ != 2 || root_directory_.empty()) return;
  Path above = Path(root_directory_).get_parent();
  while (!above.empty() && !is_directory(above)) above = above.get_parent();
  if (above.empty()) return;
  if (!watcher_) {
    watcher_ = std::make_unique<QFileSystemWatcher>();
    // Each change below the watched directory may be the root's arrival, or
    // a step towards it (a drive's mount point, then the library in it).
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), [this](const QString&) {
      if (state_ != 2) return;
      validate_root_directory();
      if (state_ == 1) broadcast_on_path_changed(Path(root_directory_));
    });
  }
  watcher_->addPath(QString::fromStdString(above.to_string()));
}

namespace {

std::function<std::string()>& home_lookup() {
  static std::function<std::string()> lookup;
  return lookup;
}

// The user database, not $HOME: the library belongs to the real user.
std::string user_database_home() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

void set_user_home_lookup(std::function<std::string()> lookup) { home_lookup() = std::move(lookup); }

std::vector<LibraryDirectoryChoice> image_library_directory_choices() {
  const std::string home_text = home_lookup() ? home_lookup()() : user_database_home();
  // Without an entry the choices are relative to the working directory.
  const Path home(home_text);
  const std::string hidden = (home / ".vindral").to_string();
  std::string note = translate("pc:setup-wizard:library:hidden-path-note");
  try {
    note = fmt::format(fmt::runtime(note), hidden);
  } catch (const fmt::format_error&) {
    // A translation that does not format is shown as it stands.
  }
  return {{(home / "Vindral").to_string(), "~/Vindral"}, {hidden, "~/.vindral " + note}};
}

std::string get_image_library_directory_choice(int index) {
  const std::vector<LibraryDirectoryChoice> choices = image_library_directory_choices();
  if (index < 0 || index >= static_cast<int>(choices.size())) return "";
  return choices[static_cast<size_t>(index)].path;
}
