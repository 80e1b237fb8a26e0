#include "cloud/googledrive/RemoteStorage_GoogleDrive.h"

#include <algorithm>

#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/i18n/TranslationPool.h"
#include "cloud/googledrive/VNError_Cloud_ServerError.h"
#include "cloud/oauth/OAuthClientValues.h"
#include "cloud/oauth/OAuthFlow.h"
#include "cloud/oauth/OAuthRequester.h"
#include "cloud/oauth/ReplyJson.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotUploadFile.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"
#include "cloud/storage/VNError_NetworkError.h"

#ifndef VINDRAL_GOOGLEDRIVE_CLIENT_ID
#define VINDRAL_GOOGLEDRIVE_CLIENT_ID ""
#endif
#ifndef VINDRAL_GOOGLEDRIVE_CLIENT_SECRET
#define VINDRAL_GOOGLEDRIVE_CLIENT_SECRET ""
#endif

namespace {

struct RemoteStorage_GoogleDrive_mayConstruct : RemoteStorage_GoogleDrive {
  explicit RemoteStorage_GoogleDrive_mayConstruct(const OAuthServiceConfig& config)
      : RemoteStorage_GoogleDrive(config) {}
};

VNErrorPtr googledrive_upload_error(const Path& remote, const std::string& detail) {
  auto error = std::make_shared<VNError_Cloud_CannotUploadFile>(remote.to_string());
  error->set_cause(std::make_shared<VNError_Cloud_ServerError>(detail));
  return error;
}

// A body that is not a JSON object reads as an object without keys.
nlohmann::json googledrive_object(const QByteArray& body) {
  nlohmann::json obj = ReplyJson::parse(body);
  return obj.is_object() ? obj : nlohmann::json::object();
}

// Whether obj is an object with a member named key.
bool googledrive_has(const nlohmann::json& obj, const char* key) { return obj.is_object() && obj.contains(key); }

QString googledrive_quoted(const std::string& text) {
  QString out = "'";
  for (const QChar c : QString::fromStdString(text)) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

}  // namespace

RemoteStorage_GoogleDrive::RemoteStorage_GoogleDrive(const OAuthServiceConfig& config)
    : RemoteStorage_OAuth_Base(std::make_unique<OAuthFlow>(config), "googledrive"),
      api_root_([&] {
        QString root = QString::fromStdString(config.api_roots.empty() ? std::string() : config.api_roots.front());
        while (root.endsWith('/')) root.chop(1);
        return root;
      }()) {}

OAuthServiceConfig RemoteStorage_GoogleDrive::product_config() {
  OAuthServiceConfig config;
  config.group = "googledrive";
  config.authorization_url = "https://accounts.google.com/o/oauth2/auth";
  config.token_url = "https://oauth2.googleapis.com/token";
  config.refresh_url = config.token_url;
  config.api_roots = {"https://www.googleapis.com/"};
  config.service_name = "Google Drive";
  config.client_id_variable = "VINDRAL_GOOGLEDRIVE_CLIENT_ID";
  config.client_id = oauth_client_value("VINDRAL_GOOGLEDRIVE_CLIENT_ID", VINDRAL_GOOGLEDRIVE_CLIENT_ID);
  // Google's installed applications send their registration's secret with the code.
  config.client_secret_variable = "VINDRAL_GOOGLEDRIVE_CLIENT_SECRET";
  config.client_secret = oauth_client_value("VINDRAL_GOOGLEDRIVE_CLIENT_SECRET", VINDRAL_GOOGLEDRIVE_CLIENT_SECRET);
  config.scope = "https://www.googleapis.com/auth/drive profile";
  config.redirect_port = 8888;
  config.browser_page = translate("sync:oauth2:browser-message:successful-login:googledrive");
  config.timeout_ms = 60000;
  return config;
}

std::shared_ptr<RemoteStorage_GoogleDrive> RemoteStorage_GoogleDrive::create_for_service(
    const OAuthServiceConfig& config) {
  return std::make_shared<RemoteStorage_GoogleDrive_mayConstruct>(config);
}

std::shared_ptr<RemoteStorage_GoogleDrive> RemoteStorage_GoogleDrive::get_instance_googledrive() {
  static std::shared_ptr<RemoteStorage_OAuth_Base> instance;
  return std::static_pointer_cast<RemoteStorage_GoogleDrive>(
      process_instance(instance, [] { return create_for_service(product_config()); }));
}

QString RemoteStorage_GoogleDrive::file_id_query(const std::string& name, const std::string& parent_id) {
  return "name = " + googledrive_quoted(name) + " and " + googledrive_quoted(parent_id) +
         " in parents and trashed = false";
}

VNResult<std::string> RemoteStorage_GoogleDrive::read_file_id_reply(const QByteArray& body) {
  const nlohmann::json obj = googledrive_object(body);
  if (!googledrive_has(obj, "files"))
    return VNErrorPtr(std::make_shared<VNError_NetworkError>("invalid server response (get_file_id)"));
  const nlohmann::json& files = ReplyJson::array(obj, "files");
  if (files.empty()) return std::string();
  const nlohmann::json& first = files.front();
  if (!googledrive_has(first, "id"))
    return VNErrorPtr(std::make_shared<VNError_NetworkError>("invalid server response (get_file_id)"));
  return ReplyJson::text(first, "id");
}

RemoteStorage_GoogleDrive::FolderPage RemoteStorage_GoogleDrive::read_folder_page_reply(const QByteArray& body,
                                                                                       const Path& full,
                                                                                       const Path& relative) {
  FolderPage page;
  const nlohmann::json obj = googledrive_object(body);
  if (!googledrive_has(obj, "files")) {
    page.error = "invalid server response for 'files' (get_folder_content)";
    return page;
  }
  for (const nlohmann::json& entry : ReplyJson::array(obj, "files")) {
    if (!googledrive_has(entry, "name")) {
      page.error = "invalid server response for 'name' (get_folder_content)";
      return page;
    }
    const std::string name = ReplyJson::text(entry, "name");
    if (!googledrive_has(entry, "id")) {
      page.error = "invalid server response for 'id' (get_folder_content)";
      return page;
    }
    // Drive allows "/" in a name: such a child could alias another path.
    if (!is_acceptable_name(name)) {
      ++page.skipped;
      continue;
    }
    page.ids.emplace_back((full / name).to_string(), ReplyJson::text(entry, "id"));
    if (!googledrive_has(entry, "mimeType")) {
      page.error = "invalid server response for 'mimeType' (get_folder_content)";
      return page;
    }
    const std::string child = (relative / name).to_string();
    if (ReplyJson::text(entry, "mimeType") == kFolderType) page.folders.push_back(child);
    else page.files.push_back(child);
  }
  if (googledrive_has(obj, "nextPageToken")) {
    page.has_next = true;
    page.next_page_token = ReplyJson::text(obj, "nextPageToken");
  }
  return page;
}

RemoteStorage_GoogleDrive::UserInfo RemoteStorage_GoogleDrive::read_user_info_reply(const QByteArray& body) {
  UserInfo info;
  const nlohmann::json obj = googledrive_object(body);
  if (googledrive_has(obj, "name")) {
    info.has_name = true;
    info.name = ReplyJson::text(obj, "name");
  }
  if (googledrive_has(obj, "id")) {
    info.has_id = true;
    info.id = ReplyJson::text(obj, "id");
  }
  return info;
}

std::shared_ptr<SyncerServerOptions_DataDirectory> RemoteStorage_GoogleDrive::new_options() const {
  return std::make_shared<SyncerServerOptions_GoogleDrive>();
}

void RemoteStorage_GoogleDrive::login() {
  clear_cache();
  RemoteStorage_OAuth_Base::login();
}

void RemoteStorage_GoogleDrive::logout() {
  clear_cache();
  RemoteStorage_OAuth_Base::logout();
}

void RemoteStorage_GoogleDrive::cache_file_id(const Path& full, const std::string& id) const {
  if (full.empty() || id.empty()) return;
  std::lock_guard<std::mutex> lock(file_id_cache_mutex_);
  file_id_cache_[full.to_string()] = id;
}

std::string RemoteStorage_GoogleDrive::cached_file_id(const Path& full) const {
  std::lock_guard<std::mutex> lock(file_id_cache_mutex_);
  auto it = file_id_cache_.find(full.to_string());
  return it == file_id_cache_.end() ? std::string() : it->second;
}

void RemoteStorage_GoogleDrive::forget_below(const Path& full) const {
  const std::string key = full.to_string();
  std::lock_guard<std::mutex> lock(file_id_cache_mutex_);
  // The map is ordered, so the path and everything below it follow one another
  // from key on, except for siblings like "a b" that sort between "a" and "a/".
  for (auto it = file_id_cache_.lower_bound(key); it != file_id_cache_.end();) {
    const std::string& k = it->first;
    if (k.compare(0, key.size(), key) != 0) break;
    if (k.size() == key.size() || k[key.size()] == '/') it = file_id_cache_.erase(it);
    else ++it;
  }
}

void RemoteStorage_GoogleDrive::clear_cache() const {
  std::lock_guard<std::mutex> lock(file_id_cache_mutex_);
  file_id_cache_.clear();
}

VNResult<RemoteStorage_OAuth_Base::Reply> RemoteStorage_GoogleDrive::api_request(
    const QByteArray& verb, const QString& path, const QList<std::pair<QString, QString>>& query,
    const QByteArray& body, const Headers& headers, const std::vector<int>& accepted) const {
  QUrl url(api_root_ + path, QUrl::StrictMode);
  if (!query.isEmpty()) {
    QUrlQuery items;
    // Full encoding, so that "+", "&" and "=" in a name stay part of its value.
    for (const auto& [key, value] : query)
      items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                         QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(items.query(QUrl::FullyEncoded), QUrl::StrictMode);
  }
  // The lookups are const; a request changes nothing the caller can see.
  return const_cast<RemoteStorage_GoogleDrive*>(this)->request(verb, url, body, headers, accepted);
}

VNResult<std::string> RemoteStorage_GoogleDrive::get_file_id(const Path& full) const {
  if (full.empty()) return std::string("root");
  const std::string cached = cached_file_id(full);
  if (!cached.empty()) return cached;
  VNResult<std::string> parent = get_file_id(full.get_parent());
  if (parent.get_error()) return parent.get_error();
  if (parent.value().empty()) return std::string();
  VNResult<Reply> reply = api_request("GET", "/drive/v3/files",
                                      {{"q", file_id_query(full.get_last_part(), parent.value())},
                                       {"spaces", "drive"},
                                       {"fields", "files(id)"}});
  if (reply.get_error()) return reply.get_error();
  VNResult<std::string> id = read_file_id_reply(reply.value().body);
  if (id.get_error()) return id.get_error();
  cache_file_id(full, id.value());
  return id;
}

VNResult<std::string> RemoteStorage_GoogleDrive::get_existing_file_id(const Path& full) const {
  VNResult<std::string> id = get_file_id(full);
  if (id.get_error()) return id.get_error();
  if (id.value().empty()) return VNErrorPtr(std::make_shared<VNError_Cloud_RemoteFolderDoesNotExist>(full.to_string()));
  return id;
}

VNResult<bool> RemoteStorage_GoogleDrive::exists_with_error(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_GoogleDrive::exists_with_error")) return refused;
  const Path full = joined(path);
  if (full.empty()) return true;
  VNResult<std::string> id = get_file_id(full);
  if (id.get_error()) return id.get_error();
  return !id.value().empty();
}

std::shared_ptr<RemoteFolderContent> RemoteStorage_GoogleDrive::get_folder_content(const Path& folder) {
  std::shared_ptr<RemoteFolderContent> content = start_listing("RemoteStorage_GoogleDrive::get_folder_content");
  if (content->error) return content;
  const Path full = joined(folder);
  VNResult<std::string> id = get_existing_file_id(full);
  if (id.get_error()) {
    content->error = id.get_error();
    return content;
  }
  std::string token;
  for (;;) {
    QList<std::pair<QString, QString>> query{{"q", googledrive_quoted(id.value()) + " in parents and trashed=false"},
                                             {"spaces", "drive"},
                                             {"fields", "nextPageToken, files(id, name, mimeType)"}};
    if (!token.empty()) query.append({"pageToken", QString::fromStdString(token)});
    VNResult<Reply> reply = api_request("GET", "/drive/v3/files", query);
    if (reply.get_error()) {
      content->error = reply.get_error();
      return content;
    }
    const FolderPage page = read_folder_page_reply(reply.value().body, full, folder);
    for (const auto& [path, child_id] : page.ids) cache_file_id(Path(path), child_id);
    for (const std::string& f : page.files) content->files.emplace_back(f);
    for (const std::string& f : page.folders) content->folders.emplace_back(f);
    if (page.skipped > 0)
      qWarning("Google Drive listing of '%s': %d entries with unusable names skipped", full.to_string().c_str(),
               page.skipped);
    if (!page.error.empty()) {
      content->error = std::make_shared<VNError_NetworkError>(page.error);
      return content;
    }
    if (!page.has_next) return content;
    token = page.next_page_token;
  }
}

VNErrorPtr RemoteStorage_GoogleDrive::download_file(const Path& remote, const Path& local) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_GoogleDrive::download_file")) return refused;
  VNResult<std::string> id = get_existing_file_id(joined(remote));
  if (id.get_error()) return id.get_error();
  VNResult<Reply> reply =
      api_request("GET", "/drive/v3/files/" + QString::fromStdString(id.value()), {{"alt", "media"}});
  if (reply.get_error()) return reply.get_error();
  return save_download(local, reply.value().body);
}

VNErrorPtr RemoteStorage_GoogleDrive::upload_file(const Path& remote, const Path& local, const std::string& mime_type,
                                                  int64_t, bool, bool overwrite) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_GoogleDrive::upload_file")) return refused;
  const Path full = joined(remote);
  VNResult<bool> found = exists_with_error(remote);
  if (found.get_error()) return found.get_error();
  if (found.value() && !overwrite) {
    crash_log_message("warn RemoteStorage_GoogleDrive::upload_file",
                      "trying to upload to remote file '" + full.to_string() + "', but that file already exists.");
    return std::make_shared<VNError_Cloud_CannotUploadFile>(remote.to_string());
  }
  VNResult<QByteArray> read = read_upload(local);
  if (read.get_error()) return read.get_error();
  const QByteArray& data = read.value();
  const QByteArray length = QByteArray::number(data.size());
  const Headers start_headers{{"Content-Type", "application/json; charset=UTF-8"},
                              {"X-Upload-Content-Type", QByteArray::fromStdString(mime_type)},
                              {"X-Upload-Content-Length", length}};
  nlohmann::ordered_json meta;
  meta["name"] = full.get_last_part();
  QByteArray verb = "POST";
  QString path = "/upload/drive/v3/files";
  if (found.value()) {
    // Replacing in place keeps the old content until the new one has arrived.
    VNResult<std::string> id = get_existing_file_id(full);
    if (id.get_error()) return id.get_error();
    verb = "PATCH";
    path += "/" + QString::fromStdString(id.value());
  } else {
    VNResult<std::string> parent = get_existing_file_id(full.get_parent());
    if (parent.get_error()) return parent.get_error();
    meta["parents"] = nlohmann::ordered_json::array({parent.value()});
  }
  meta["mimeType"] = mime_type;
  VNResult<QByteArray> start_body = json_body(meta, "upload_file");
  if (start_body.get_error()) return start_body.get_error();
  VNResult<Reply> start = api_request(verb, path, {{"uploadType", "resumable"}}, start_body.value(), start_headers);
  if (start.get_error()) return start.get_error();
  // Of several, the first counts.
  const std::vector<QByteArray> locations = header_values(start.value(), "Location");
  if (locations.empty()) return googledrive_upload_error(remote, "no Location header returned");
  const QUrl target(QString::fromUtf8(locations.front()), QUrl::StrictMode);
  if (!OAuthRequester::is_safe_server_address(target))
    return std::make_shared<VNError_NetworkError>("unusable upload address (upload_file)");
  VNResult<Reply> content = request("PUT", target, data, {{"Content-Length", length}});
  if (content.get_error()) return content.get_error();
  const std::string id = ReplyJson::text(googledrive_object(content.value().body), "id");
  if (id.empty()) return googledrive_upload_error(remote, "no file id returned");
  cache_file_id(full, id);
  return nullptr;
}

VNErrorPtr RemoteStorage_GoogleDrive::create_folder(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_GoogleDrive::create_folder")) return refused;
  const Path full = joined(path);
  if (full.empty()) return nullptr;
  VNResult<std::string> parent = get_existing_file_id(full.get_parent());
  if (parent.get_error()) return parent.get_error();
  nlohmann::ordered_json body;
  body["name"] = full.get_last_part();
  body["mimeType"] = kFolderType;
  body["parents"] = nlohmann::ordered_json::array({parent.value()});
  VNResult<QByteArray> json = json_body(body, "create_folder");
  if (json.get_error()) return json.get_error();
  VNResult<Reply> reply = api_request("POST", "/drive/v3/files", {}, json.value(),
                                      {{"Content-Type", "application/json"}}, {QNetworkReply::ContentConflictError});
  if (reply.get_error()) return reply.get_error();
  if (reply.value().error == 0) cache_file_id(full, ReplyJson::text(googledrive_object(reply.value().body), "id"));
  return nullptr;
}

VNErrorPtr RemoteStorage_GoogleDrive::delete_file(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_GoogleDrive::delete_file")) return refused;
  const Path full = joined(path);
  VNResult<std::string> id = get_existing_file_id(full);
  if (id.get_error()) return id.get_error();
  VNResult<Reply> reply = api_request("DELETE", "/drive/v3/files/" + QString::fromStdString(id.value()), {},
                                      QByteArray(), {}, {QNetworkReply::ContentNotFoundError});
  if (reply.get_error()) return reply.get_error();
  // Gone either way: nothing at or below the path may answer from the cache.
  forget_below(full);
  return nullptr;
}

VNErrorPtr RemoteStorage_GoogleDrive::rename_file(const Path& old_path, const Path& new_path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_GoogleDrive::rename_file")) return refused;
  const Path from = joined(old_path);
  const Path to = joined(new_path);
  QList<std::pair<QString, QString>> query;
  if (old_path.get_parent() != new_path.get_parent()) {
    VNResult<std::string> old_parent = get_existing_file_id(from.get_parent());
    if (old_parent.get_error()) return old_parent.get_error();
    VNResult<std::string> new_parent = get_existing_file_id(to.get_parent());
    if (new_parent.get_error()) return new_parent.get_error();
    if (!from.get_parent().empty()) query.append({"removeParents", QString::fromStdString(old_parent.value())});
    if (!to.get_parent().empty()) query.append({"addParents", QString::fromStdString(new_parent.value())});
  }
  VNResult<std::string> id = get_existing_file_id(from);
  if (id.get_error()) return id.get_error();
  nlohmann::ordered_json body;
  body["name"] = to.get_last_part();
  VNResult<QByteArray> json = json_body(body, "rename_file");
  if (json.get_error()) return json.get_error();
  VNResult<Reply> reply = api_request("PATCH", "/drive/v3/files/" + QString::fromStdString(id.value()), query,
                                      json.value(), {{"Content-Type", "application/json"}});
  if (reply.get_error()) return reply.get_error();
  forget_below(from);
  forget_below(to);
  cache_file_id(to, id.value());
  return nullptr;
}

VNErrorPtr RemoteStorage_GoogleDrive::query_user_info() {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_GoogleDrive::query_user_info")) return refused;
  return take_user_reply(run_request("GET", QUrl(api_root_ + "/oauth2/v1/userinfo", QUrl::StrictMode)),
                         &read_user_info_reply);
}
