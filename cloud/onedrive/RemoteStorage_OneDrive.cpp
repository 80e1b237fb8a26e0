#include "cloud/onedrive/RemoteStorage_OneDrive.h"

#include <algorithm>

#include <QNetworkReply>
#include <QUrl>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include "base/i18n/TranslationPool.h"
#include "cloud/oauth/OAuthClientValues.h"
#include "cloud/oauth/OAuthFlow.h"
#include "cloud/oauth/OAuthRequester.h"
#include "cloud/oauth/ReplyJson.h"
#include "cloud/onedrive/VNError_Cloud_IsNotAFolder.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_NetworkError.h"

#ifndef VINDRAL_ONEDRIVE_CLIENT_ID
#define VINDRAL_ONEDRIVE_CLIENT_ID ""
#endif

namespace {

struct RemoteStorage_OneDrive_mayConstruct : RemoteStorage_OneDrive {
  explicit RemoteStorage_OneDrive_mayConstruct(const OAuthServiceConfig& config) : RemoteStorage_OneDrive(config) {}
};

QUrl onedrive_url(const QString& text) { return QUrl(text, QUrl::StrictMode); }

}  // namespace

RemoteStorage_OneDrive::RemoteStorage_OneDrive(const OAuthServiceConfig& config)
    : RemoteStorage_OAuth_Base(std::make_unique<OAuthFlow>(config), "onedrive"),
      graph_root_(QString::fromStdString(config.api_roots.empty() ? std::string() : config.api_roots.front())) {}

OAuthServiceConfig RemoteStorage_OneDrive::product_config() {
  OAuthServiceConfig config;
  config.group = "msgraph";
  config.authorization_url = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
  config.token_url = "https://login.microsoftonline.com/common/oauth2/v2.0/token";
  config.refresh_url = config.token_url;
  config.api_roots = {"https://graph.microsoft.com/v1.0/"};
  config.service_name = "OneDrive";
  config.client_id_variable = "VINDRAL_ONEDRIVE_CLIENT_ID";
  config.client_id = oauth_client_value("VINDRAL_ONEDRIVE_CLIENT_ID", VINDRAL_ONEDRIVE_CLIENT_ID);
  config.scope = "Files.ReadWrite offline_access User.Read";
  config.redirect_port = 8888;
  config.browser_page = translate("sync:oauth2:browser-message:successful-login:onedrive");
  config.timeout_ms = 60000;
  return config;
}

std::shared_ptr<RemoteStorage_OneDrive> RemoteStorage_OneDrive::create_for_service(const OAuthServiceConfig& config) {
  return std::make_shared<RemoteStorage_OneDrive_mayConstruct>(config);
}

std::shared_ptr<RemoteStorage_OneDrive> RemoteStorage_OneDrive::get_instance_onedrive() {
  static std::shared_ptr<RemoteStorage_OAuth_Base> instance;
  return std::static_pointer_cast<RemoteStorage_OneDrive>(
      process_instance(instance, [] { return create_for_service(product_config()); }));
}

QString RemoteStorage_OneDrive::encode_drive_path(const Path& path) {
  QString out;
  const std::string& text = path.to_string();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    if (start > 0) out += '/';
    out += QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text.substr(start, end - start))));
    start = end + 1;
  }
  return out;
}

QString RemoteStorage_OneDrive::graph_item_url(const std::string& base, const Path& path,
                                               const std::string& suffix) const {
  QString url = graph_root_ + QString::fromStdString(base);
  if (!path.empty()) {
    url += ":/" + encode_drive_path(path);
    if (!suffix.empty()) url += ':';
  }
  if (!suffix.empty()) url += '/' + QString::fromStdString(suffix);
  return url;
}

RemoteStorage_OneDrive::ChildrenPage RemoteStorage_OneDrive::read_children_reply(const QByteArray& body,
                                                                                 const Path& folder) {
  ChildrenPage page;
  const nlohmann::json obj = ReplyJson::parse(body);
  if (!obj.is_object()) return page;
  page.valid = true;
  for (const nlohmann::json& entry : ReplyJson::array(obj, "value")) {
    const std::string name = ReplyJson::text(entry, "name");
    if (!is_acceptable_name(name)) {
      ++page.skipped;
      continue;
    }
    const std::string path = (folder / name).to_string();
    if (entry.is_object() && entry.contains("folder")) page.folders.push_back(path);
    else page.files.push_back(path);
  }
  page.next_link = ReplyJson::text(obj, "@odata.nextLink");
  return page;
}

RemoteStorage_OneDrive::UserInfo RemoteStorage_OneDrive::read_user_info_reply(const QByteArray& body) {
  UserInfo info;
  const nlohmann::json obj = ReplyJson::parse(body);
  const nlohmann::json& name = ReplyJson::member(obj, "displayName");
  // Without a name the reply is refused, whatever id it names.
  if (!name.is_string()) return info;
  info.has_name = true;
  info.name = name.get<std::string>();
  const nlohmann::json& id = ReplyJson::member(obj, "id");
  if (id.is_string()) {
    info.has_id = true;
    info.id = id.get<std::string>();
  }
  return info;
}

std::string RemoteStorage_OneDrive::read_item_id(const QByteArray& body) {
  return ReplyJson::text(ReplyJson::parse(body), "id");
}

std::string RemoteStorage_OneDrive::read_upload_url(const QByteArray& body) {
  return ReplyJson::text(ReplyJson::parse(body), "uploadUrl");
}

std::shared_ptr<SyncerServerOptions_DataDirectory> RemoteStorage_OneDrive::new_options() const {
  return std::make_shared<SyncerServerOptions_OneDrive>();
}

std::shared_ptr<RemoteFolderContent> RemoteStorage_OneDrive::get_folder_content(const Path& folder) {
  std::shared_ptr<RemoteFolderContent> content = start_listing("RemoteStorage_OneDrive::get_folder_content");
  if (content->error) return content;
  QString url = graph_item_url("me/drive/root", joined(folder), "children");
  for (bool first = true;; first = false) {
    if (!first && !OAuthRequester::is_safe_server_address(QUrl(url))) {
      content->error = std::make_shared<VNError_NetworkError>("unsafe next page address (get_folder_content)");
      return content;
    }
    VNResult<Reply> reply = request("GET", onedrive_url(url));
    if (reply.get_error()) {
      content->error = reply.get_error();
      return content;
    }
    const ChildrenPage page = read_children_reply(reply.value().body, folder);
    if (!page.valid) {
      content->error = std::make_shared<VNError_NetworkError>("invalid server response (get_folder_content)");
      return content;
    }
    if (page.skipped > 0)
      qWarning("OneDrive listing of '%s': %d entries with unusable names skipped",
               joined(folder).to_string().c_str(), page.skipped);
    for (const std::string& f : page.files) content->files.emplace_back(f);
    for (const std::string& f : page.folders) content->folders.emplace_back(f);
    if (page.next_link.empty()) return content;
    url = QString::fromStdString(page.next_link);
  }
}

VNErrorPtr RemoteStorage_OneDrive::download_file(const Path& remote, const Path& local) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_OneDrive::download_file")) return refused;
  VNResult<Reply> first = request("GET", onedrive_url(graph_item_url("me/drive/root", joined(remote), "content")));
  if (first.get_error()) return first.get_error();
  // Of several, the last counts.
  const std::vector<QByteArray> locations = header_values(first.value(), "Location");
  const QUrl target(QString::fromUtf8(locations.empty() ? QByteArray() : locations.back()), QUrl::StrictMode);
  if (!OAuthRequester::is_safe_server_address(target))
    return std::make_shared<VNError_NetworkError>("unusable download address (download_file)");
  VNResult<Reply> second = request("GET", target);
  if (second.get_error()) return second.get_error();
  return save_download(local, second.value().body);
}

VNErrorPtr RemoteStorage_OneDrive::upload_file(const Path& remote, const Path& local, const std::string&, int64_t,
                                               bool, bool overwrite) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_OneDrive::upload_file")) return refused;
  VNResult<QByteArray> read = read_upload(local);
  if (read.get_error()) return read.get_error();
  const QByteArray& bytes = read.value();
  const int64_t size = bytes.size();
  const char* conflict = overwrite ? "replace" : "fail";
  const QString encoded = encode_drive_path(joined(remote));
  if (size < kSessionThreshold) {
    const QString url = graph_root_ + "me/drive/root:/" + encoded + ":/content?@microsoft.graph.conflictBehavior=" +
                        QLatin1String(conflict);
    return request("PUT", onedrive_url(url), bytes).get_error();
  }
  VNResult<Reply> session =
      request_json("POST", onedrive_url(graph_root_ + "me/drive/items/root:/" + encoded + ":/createUploadSession"),
                   {{"@microsoft.graph.conflictBehavior", conflict}}, "upload_file");
  if (session.get_error()) return session.get_error();
  const QUrl upload_url(QString::fromStdString(read_upload_url(session.value().body)), QUrl::StrictMode);
  if (!OAuthRequester::is_safe_server_address(upload_url))
    return std::make_shared<VNError_NetworkError>("unusable upload session address (upload_file)");
  for (int64_t offset = 0; offset < size; offset += kChunkBytes) {
    const int64_t n = std::min(kChunkBytes, size - offset);
    const QByteArray range = "bytes " + QByteArray::number(static_cast<qlonglong>(offset)) + "-" +
                             QByteArray::number(static_cast<qlonglong>(offset + n - 1)) + "/" +
                             QByteArray::number(static_cast<qlonglong>(size));
    VNResult<Reply> chunk =
        request("PUT", upload_url, bytes.mid(static_cast<int>(offset), static_cast<int>(n)),
                {{"Content-Length", QByteArray::number(static_cast<qlonglong>(n))}, {"Content-Range", range}});
    if (chunk.get_error()) return chunk.get_error();
  }
  return nullptr;
}

VNErrorPtr RemoteStorage_OneDrive::create_folder(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_OneDrive::create_folder")) return refused;
  const Path full = joined(path);
  if (full.empty()) return nullptr;
  nlohmann::ordered_json body;
  body["@microsoft.graph.conflictBehavior"] = "fail";
  body["name"] = full.get_last_part();
  body["folder"] = nlohmann::ordered_json::object();
  return request_json("POST", onedrive_url(graph_item_url("me/drive/root", full.get_parent(), "children")), body,
                      "create_folder", {QNetworkReply::ContentConflictError})
      .get_error();
}

VNErrorPtr RemoteStorage_OneDrive::delete_file(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_OneDrive::delete_file")) return refused;
  return request("DELETE", onedrive_url(graph_item_url("me/drive/root", joined(path), "")), QByteArray(), {},
                 {QNetworkReply::ContentNotFoundError})
      .get_error();
}

VNErrorPtr RemoteStorage_OneDrive::rename_file(const Path& old_path, const Path& new_path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_OneDrive::rename_file")) return refused;
  const Path to = joined(new_path);
  nlohmann::ordered_json body;
  body["@microsoft.graph.conflictBehavior"] = "fail";
  if (old_path.get_parent() != new_path.get_parent()) {
    VNResult<Reply> parent = request("GET", onedrive_url(graph_item_url("me/drive/root", to.get_parent(), "")));
    if (parent.get_error()) return parent.get_error();
    const std::string id = read_item_id(parent.value().body);
    if (id.empty()) return std::make_shared<VNError_Cloud_IsNotAFolder>(to.get_parent().to_string());
    body["parentReference"] = nlohmann::ordered_json{{"id", id}};
  }
  body["name"] = to.get_last_part();
  return request_json("PATCH", onedrive_url(graph_item_url("me/drive/root", joined(old_path), "")), body,
                      "rename_file")
      .get_error();
}

VNResult<bool> RemoteStorage_OneDrive::exists_with_error(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_OneDrive::exists_with_error")) return refused;
  VNResult<Reply> reply = run_request("GET", onedrive_url(graph_item_url("me/drive/root", joined(path), "")));
  if (reply.get_error()) return reply.get_error();
  if (reply.value().error == 0) return true;
  if (reply.value().error == QNetworkReply::ContentNotFoundError) return false;
  return reply_error(reply.value());
}

VNErrorPtr RemoteStorage_OneDrive::query_user_info() {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_OneDrive::query_user_info")) return refused;
  return take_user_reply(run_request("GET", onedrive_url(graph_root_ + "me")), &read_user_info_reply);
}
