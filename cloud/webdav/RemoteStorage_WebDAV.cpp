#include "cloud/webdav/RemoteStorage_WebDAV.h"

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "cloud/storage/ReadSyncModuleOptions.h"
#include "cloud/storage/VNError_Cloud_CannotCreateFolder.h"
#include "cloud/storage/VNError_Cloud_CannotDeleteFile.h"
#include "cloud/storage/VNError_Cloud_CannotDeleteFolder.h"
#include "cloud/storage/VNError_Cloud_CannotDownloadFile.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFile.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFolder.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"
#include "cloud/webdav/VNError_WebDAV_CredentialsInAddress.h"
#include "cloud/webdav/WebDAVClient.h"

RemoteStorage_WebDAV::RemoteStorage_WebDAV() = default;

RemoteStorage_WebDAV::~RemoteStorage_WebDAV() = default;

CloudServerType RemoteStorage_WebDAV::get_type() const { return CloudServerType::WebDAV; }

std::string RemoteStorage_WebDAV::get_name() const { return "WebDAV"; }

AuthorizationType RemoteStorage_WebDAV::get_authorization_type() const { return AuthorizationType::Password; }

bool RemoteStorage_WebDAV::is_base_storage() const { return false; }

VNResult<std::shared_ptr<SyncerServerOptions>> RemoteStorage_WebDAV::read_server_options(const nlohmann::json& json,
                                                                            SyncModule module) {
  return read_sync_module_options<SyncerServerOptions_WebDAV>(json, module);
}

std::shared_ptr<SyncerServerOptions> RemoteStorage_WebDAV::create_default_server_options(SyncModule) {
  return std::make_shared<SyncerServerOptions_WebDAV>();
}

std::pair<std::string, std::string> RemoteStorage_WebDAV::split_server_url(const std::string& url) {
  // The search starts behind "https://" (8 characters), or one character
  // into the server name of "http://".
  const size_t slash = url.size() > 8 ? url.find('/', 8) : std::string::npos;
  if (slash == std::string::npos) return {url, std::string()};
  return {url.substr(0, slash), url.substr(slash)};
}

std::unique_ptr<WebDAVClient> RemoteStorage_WebDAV::make_client(
    const std::map<std::string, std::string>& options) const {
  return std::make_unique<WebDAVClient>(options);
}

void RemoteStorage_WebDAV::set_server_options(SyncModule, const std::shared_ptr<SyncerServerOptions>& options) {
  const auto* own = dynamic_cast<const SyncerServerOptions_WebDAV*>(options.get());
  soft_assert(own != nullptr, "RemoteStorage_WebDAV::set_server_options", "2904417356");
  if (!own) return;
  options_.server_url = own->server_url;
  options_.username = own->username;
  options_.password = own->password;
  options_.data_directory = own->data_directory;
  const auto [host, root] = split_server_url(options_.server_url);
  client_ = make_client({{"webdav_hostname", host},
                         {"webdav_root", root},
                         {"webdav_username", options_.username},
                         {"webdav_password", options_.password}});
  if (client_) client_->set_stop_check([this] { return is_abort_requested(); });
}

void RemoteStorage_WebDAV::mark_ready() { change_state(RemoteStorageState::Ready); }

bool RemoteStorage_WebDAV::check_sync_module(SyncModule) const { return false; }

std::string RemoteStorage_WebDAV::full_path(const Path& path) const {
  return Path::join(Path(options_.data_directory), path).to_string();
}

// The client's error, or a stand-in when no options were given yet.
static VNErrorPtr without_client() {
  return std::make_shared<VNError_InternalError>("WebDAV server options not set");
}

template <typename Error>
static VNErrorPtr wrapped(const VNErrorPtr& cause, const std::string& path) {
  if (!cause) return nullptr;
  auto error = std::make_shared<Error>(path);
  error->set_cause(cause);
  return error;
}

VNErrorPtr RemoteStorage_WebDAV::check_server_access() {
  auto login_error = [](const VNErrorPtr& cause) {
    auto error = std::make_shared<VNError_Cloud_CannotLogin>(VNError_Cloud_CannotLogin::unknown);
    if (cause) error->set_cause(cause);
    return VNErrorPtr(error);
  };
  if (server_url_has_credentials(options_.server_url))
    return login_error(std::make_shared<VNError_WebDAV_CredentialsInAddress>());
  if (!client_) return login_error(without_client());
  VNResult<bool> found = client_->exists("/");
  if (found.get_error()) return login_error(found.get_error());
  if (!found.value()) return login_error(nullptr);
  return nullptr;
}

VNErrorPtr RemoteStorage_WebDAV::check_login() {
  VNErrorPtr error = check_server_access();
  change_state(error ? RemoteStorageState::NotLoggedIn : RemoteStorageState::Ready);
  return error;
}

std::shared_ptr<RemoteFolderContent> RemoteStorage_WebDAV::get_folder_content(const Path& folder) {
  auto content = std::make_shared<RemoteFolderContent>();
  if (!client_) {
    content->error = without_client();
    return content;
  }
  std::vector<std::string> stamps;
  VNResult<std::vector<std::string>> names = client_->list_folder(full_path(folder), &stamps);
  if (names.get_error()) {
    content->error = names.get_error();
    return content;
  }
  for (size_t i = 0; i < names->size(); ++i) {
    const std::string& name = (*names)[i];
    if (name.empty()) continue;
    if (name.back() == '/') {
      content->folders.push_back(folder / name);
      content->folder_stamps.push_back(i < stamps.size() ? stamps[i] : std::string());
    } else {
      content->files.push_back(folder / name);
    }
  }
  return content;
}

VNErrorPtr RemoteStorage_WebDAV::download_file(const Path& remote, const Path& local) {
  const std::string full = full_path(remote);
  VNErrorPtr cause = client_ ? client_->download_file(full, local.to_string()).get_error() : without_client();
  return wrapped<VNError_Cloud_CannotDownloadFile>(cause, full);
}

VNErrorPtr RemoteStorage_WebDAV::upload_file(const Path& remote, const Path& local, const std::string&, int64_t,
                                             bool, bool overwrite) {
  const std::string full = full_path(remote);
  VNErrorPtr cause =
      client_ ? client_->upload_file(full, local.to_string(), overwrite).get_error() : without_client();
  return wrapped<VNError_Cloud_CannotUploadFile>(cause, full);
}

VNErrorPtr RemoteStorage_WebDAV::create_folder(const Path& path) {
  VNErrorPtr cause = client_ ? client_->create_folder(full_path(path)).get_error() : without_client();
  return wrapped<VNError_Cloud_CannotCreateFolder>(cause, path.to_string());
}

VNErrorPtr RemoteStorage_WebDAV::delete_folder(const Path& path) {
  VNErrorPtr cause = client_ ? client_->remove(full_path(path)).get_error() : without_client();
  return wrapped<VNError_Cloud_CannotDeleteFolder>(cause, path.to_string());
}

VNErrorPtr RemoteStorage_WebDAV::delete_file(const Path& path) {
  VNErrorPtr cause = client_ ? client_->remove(full_path(path)).get_error() : without_client();
  return wrapped<VNError_Cloud_CannotDeleteFile>(cause, path.to_string());
}

VNErrorPtr RemoteStorage_WebDAV::rename_file(const Path& old_path, const Path& new_path) {
  VNErrorPtr cause =
      client_ ? client_->move(full_path(old_path), full_path(new_path)).get_error() : without_client();
  return wrapped<VNError_Cloud_CannotRenameFile>(cause, old_path.to_string());
}

VNErrorPtr RemoteStorage_WebDAV::rename_folder(const Path& old_path, const Path& new_path) {
  VNErrorPtr cause =
      client_ ? client_->move(full_path(old_path), full_path(new_path)).get_error() : without_client();
  return wrapped<VNError_Cloud_CannotRenameFolder>(cause, old_path.to_string());
}

VNResult<bool> RemoteStorage_WebDAV::exists_with_error(const Path& path) {
  if (!client_) return without_client();
  return client_->exists(full_path(path));
}

std::string RemoteStorage_WebDAV::get_data_directory_name() const { return options_.data_directory; }

std::optional<std::string> RemoteStorage_WebDAV::get_storage_id() const {
  return "webdav:" + options_.server_url + ":" + options_.username + ":" + options_.data_directory;
}
