#include "cloud/dropbox/RemoteStorage_Dropbox.h"

#include <QNetworkReply>
#include <QUrl>

#include "base/i18n/TranslationPool.h"
#include "base/logging/Logging.h"
#include "cloud/dropbox/DropboxReplyError.h"
#include "cloud/oauth/OAuthClientValues.h"
#include "cloud/oauth/ReplyJson.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_NetworkError.h"

#ifndef VINDRAL_DROPBOX_CLIENT_ID
#define VINDRAL_DROPBOX_CLIENT_ID ""
#endif

namespace {

struct RemoteStorage_Dropbox_mayConstruct : RemoteStorage_Dropbox {
  RemoteStorage_Dropbox_mayConstruct(const O2Dropbox::Hosts& hosts, const OAuthServiceConfig& config)
      : RemoteStorage_Dropbox(hosts, config) {}
};

QString dropbox_root(const std::string& host) {
  QString root = QString::fromStdString(host);
  while (root.endsWith('/')) root.chop(1);
  return root;
}

// The form every path takes in an argument.
std::string dropbox_path(const Path& full) { return "/" + full.to_string(); }

VNErrorPtr dropbox_reply_error(const RemoteStorage_OAuth_Base::Reply& reply, bool is_folder, const Path& path) {
  return DropboxReplyError::read(reply.error, reply.error_text, reply.body, is_folder, path.to_string()).to_error();
}

}  // namespace

RemoteStorage_Dropbox::RemoteStorage_Dropbox(const O2Dropbox::Hosts& hosts, const OAuthServiceConfig& config)
    : RemoteStorage_OAuth_Base(std::make_unique<O2Dropbox>(hosts, config), "dropbox"),
      api_host_(dropbox_root(hosts.api)),
      content_host_(dropbox_root(hosts.content)) {}

O2Dropbox::Hosts RemoteStorage_Dropbox::product_hosts() {
  return {"https://www.dropbox.com", "https://api.dropboxapi.com", "https://content.dropboxapi.com"};
}

OAuthServiceConfig RemoteStorage_Dropbox::product_config() {
  OAuthServiceConfig config;
  config.group = "dropbox";
  config.service_name = "Dropbox";
  config.client_id_variable = "VINDRAL_DROPBOX_CLIENT_ID";
  config.client_id = oauth_client_value("VINDRAL_DROPBOX_CLIENT_ID", VINDRAL_DROPBOX_CLIENT_ID);
  config.scope = "account_info.read files.metadata.read files.content.read files.content.write";
  config.redirect_port = 8888;
  config.browser_page = translate("sync:oauth2:browser-message:successful-login:dropbox");
  config.timeout_ms = 60000;
  return O2Dropbox::on_hosts(product_hosts(), config);
}

std::shared_ptr<RemoteStorage_Dropbox> RemoteStorage_Dropbox::create_for_service(const O2Dropbox::Hosts& hosts,
                                                                                 const OAuthServiceConfig& config) {
  return std::make_shared<RemoteStorage_Dropbox_mayConstruct>(hosts, config);
}

std::shared_ptr<RemoteStorage_Dropbox> RemoteStorage_Dropbox::get_instance_dropbox() {
  static std::shared_ptr<RemoteStorage_OAuth_Base> instance;
  return std::static_pointer_cast<RemoteStorage_Dropbox>(
      process_instance(instance, [] { return create_for_service(product_hosts(), product_config()); }));
}

VNResult<QByteArray> RemoteStorage_Dropbox::header_argument(const nlohmann::ordered_json& argument) {
  std::string text;
  try {
    text = argument.dump(-1, ' ', true);
  } catch (const nlohmann::json::exception&) {
    return VNErrorPtr(std::make_shared<VNError_NetworkError>("a path is not UTF-8 text (Dropbox-API-Arg)"));
  }
  // The writer leaves DEL as it is; a header value may not hold it.
  QByteArray out;
  out.reserve(static_cast<int>(text.size()));
  for (const char c : text) {
    if (c == '\x7f') out += "\\u007f";
    else out += c;
  }
  return out;
}

RemoteStorage_Dropbox::ListPage RemoteStorage_Dropbox::read_list_folder_reply(const QByteArray& body,
                                                                              const Path& folder) {
  ListPage page;
  const nlohmann::json obj = ReplyJson::parse(body);
  const nlohmann::json& entries = ReplyJson::member(obj, "entries");
  if (!entries.is_array()) {
    page.error = "invalid server response for 'entries' (get_folder_content)";
    return page;
  }
  for (const nlohmann::json& entry : entries) {
    const nlohmann::json& name = ReplyJson::member(entry, "name");
    if (!name.is_string()) {
      page.error = "invalid server response for 'name' (get_folder_content)";
      return page;
    }
    const nlohmann::json& tag = ReplyJson::member(entry, ".tag");
    if (!tag.is_string()) {
      page.error = "invalid server response for '.tag' (get_folder_content)";
      return page;
    }
    const std::string text = name.get<std::string>();
    // A name with "/" or a dot name would address another path.
    if (!is_acceptable_name(text)) {
      ++page.skipped;
      continue;
    }
    const std::string child = (folder / text).to_string();
    if (tag.get<std::string>() == "folder") page.folders.push_back(child);
    else page.files.push_back(child);
  }
  const nlohmann::json& has_more = ReplyJson::member(obj, "has_more");
  if (has_more.is_boolean() && has_more.get<bool>()) {
    const std::string cursor = ReplyJson::text(obj, "cursor");
    // A page that announces more but names no way to them would end the
    // listing early, and the folder would look complete.
    if (cursor.empty()) {
      page.error = "invalid server response for 'cursor' (get_folder_content)";
      return page;
    }
    page.has_more = true;
    page.cursor = cursor;
  }
  return page;
}

RemoteStorage_Dropbox::UserInfo RemoteStorage_Dropbox::read_user_info_reply(const QByteArray& body) {
  UserInfo info;
  const nlohmann::json obj = ReplyJson::parse(body);
  const nlohmann::json& name = ReplyJson::member(ReplyJson::member(obj, "name"), "display_name");
  if (!name.is_string()) return info;
  info.has_name = true;
  info.name = name.get<std::string>();
  const nlohmann::json& id = ReplyJson::member(obj, "account_id");
  if (!id.is_string()) return info;
  info.has_id = true;
  info.id = id.get<std::string>();
  return info;
}

std::shared_ptr<SyncerServerOptions_DataDirectory> RemoteStorage_Dropbox::new_options() const {
  return std::make_shared<SyncerServerOptions_Dropbox>();
}

VNResult<RemoteStorage_OAuth_Base::Reply> RemoteStorage_Dropbox::call(const QString& host, const char* endpoint,
                                                                     const QByteArray& body, const Headers& headers) {
  return run_request("POST", QUrl(host + QLatin1String(endpoint), QUrl::StrictMode), body, headers);
}

VNResult<RemoteStorage_OAuth_Base::Reply> RemoteStorage_Dropbox::call_api(const char* endpoint,
                                                                         const nlohmann::ordered_json& argument) {
  VNResult<QByteArray> body = json_body(argument, endpoint);
  if (body.get_error()) return body.get_error();
  return call(api_host_, endpoint, body.value(), {{"Content-Type", "application/json"}});
}

VNResult<RemoteStorage_OAuth_Base::Reply> RemoteStorage_Dropbox::call_content(const char* endpoint,
                                                                             const nlohmann::ordered_json& argument,
                                                                             const QByteArray& body, Headers headers) {
  VNResult<QByteArray> header = header_argument(argument);
  if (header.get_error()) return header.get_error();
  headers.emplace_back("Dropbox-API-Arg", header.value());
  return call(content_host_, endpoint, body, headers);
}

std::shared_ptr<RemoteFolderContent> RemoteStorage_Dropbox::get_folder_content(const Path& folder) {
  std::shared_ptr<RemoteFolderContent> content = start_listing("RemoteStorage_Dropbox::get_folder_content");
  if (content->error) return content;
  const Path full = joined(folder);
  std::string cursor;
  bool first_page = true;
  for (;;) {
    nlohmann::ordered_json argument;
    if (first_page) {
      // The service names its root "", not "/".
      argument["path"] = full.empty() ? std::string() : dropbox_path(full);
      argument["include_non_downloadable_files"] = false;
    } else {
      argument["cursor"] = cursor;
    }
    VNResult<Reply> reply = call_api(first_page ? "/2/files/list_folder" : "/2/files/list_folder/continue", argument);
    if (reply.get_error()) {
      content->error = reply.get_error();
      return content;
    }
    if (reply.value().error != 0) {
      content->error = dropbox_reply_error(reply.value(), true, folder);
      return content;
    }
    const ListPage page = read_list_folder_reply(reply.value().body, folder);
    for (const std::string& f : page.files) content->files.emplace_back(f);
    for (const std::string& f : page.folders) content->folders.emplace_back(f);
    if (page.skipped > 0)
      log_error("RemoteStorage_Dropbox", Logging::Sync,
                "listing of '" + full.to_string() + "': " + std::to_string(page.skipped) +
                    " entries with unusable names skipped");
    if (!page.error.empty()) {
      content->error = std::make_shared<VNError_NetworkError>(page.error);
      return content;
    }
    if (!page.has_more) return content;
    cursor = page.cursor;
    first_page = false;
  }
}

VNErrorPtr RemoteStorage_Dropbox::download_file(const Path& remote, const Path& local) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_Dropbox::download_file")) return refused;
  nlohmann::ordered_json argument;
  argument["path"] = dropbox_path(joined(remote));
  VNResult<Reply> reply = call_content("/2/files/download", argument, QByteArray(), {});
  if (reply.get_error()) return reply.get_error();
  if (reply.value().error != 0) return dropbox_reply_error(reply.value(), false, remote);
  return save_download(local, reply.value().body);
}

VNErrorPtr RemoteStorage_Dropbox::upload_file(const Path& remote, const Path& local, const std::string&, int64_t,
                                              bool mute, bool overwrite) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_Dropbox::upload_file")) return refused;
  VNResult<QByteArray> data = read_upload(local);
  if (data.get_error()) return data.get_error();
  nlohmann::ordered_json argument;
  argument["path"] = dropbox_path(joined(remote));
  argument["mode"] = overwrite ? "overwrite" : "add";
  argument["autorename"] = false;
  argument["mute"] = mute;
  VNResult<Reply> reply =
      call_content("/2/files/upload", argument, data.value(), {{"Content-Type", "application/octet-stream"}});
  if (reply.get_error()) return reply.get_error();
  if (reply.value().error != 0) return dropbox_reply_error(reply.value(), false, remote);
  return nullptr;
}

VNErrorPtr RemoteStorage_Dropbox::create_folder(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_Dropbox::create_folder")) return refused;
  const Path full = joined(path);
  if (full.empty()) return nullptr;
  nlohmann::ordered_json argument;
  argument["path"] = dropbox_path(full);
  argument["autorename"] = false;
  VNResult<Reply> reply = call_api("/2/files/create_folder_v2", argument);
  if (reply.get_error()) return reply.get_error();
  if (reply.value().error != 0) return dropbox_reply_error(reply.value(), false, path);
  return nullptr;
}

VNErrorPtr RemoteStorage_Dropbox::delete_file(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_Dropbox::delete_file")) return refused;
  nlohmann::ordered_json argument;
  argument["path"] = dropbox_path(joined(path));
  VNResult<Reply> reply = call_api("/2/files/delete_v2", argument);
  if (reply.get_error()) return reply.get_error();
  const int code = reply.value().error;
  if (code != 0 && code != QNetworkReply::ContentNotFoundError) return dropbox_reply_error(reply.value(), false, path);
  return nullptr;
}

VNErrorPtr RemoteStorage_Dropbox::rename_file(const Path& old_path, const Path& new_path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_Dropbox::rename_file")) return refused;
  nlohmann::ordered_json argument;
  argument["from_path"] = dropbox_path(joined(old_path));
  argument["to_path"] = dropbox_path(joined(new_path));
  VNResult<Reply> reply = call_api("/2/files/move_v2", argument);
  if (reply.get_error()) return reply.get_error();
  if (reply.value().error != 0) return dropbox_reply_error(reply.value(), false, old_path);
  return nullptr;
}

VNResult<bool> RemoteStorage_Dropbox::exists_with_error(const Path& path) {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_Dropbox::exists_with_error")) return refused;
  const Path full = joined(path);
  if (full.empty()) return true;
  nlohmann::ordered_json argument;
  argument["path"] = dropbox_path(full);
  VNResult<Reply> reply = call_api("/2/files/get_metadata", argument);
  if (reply.get_error()) return reply.get_error();
  const Reply& r = reply.value();
  if (r.error == 0) return true;
  const DropboxReplyError error = DropboxReplyError::read(r.error, r.error_text, r.body, false, path.to_string());
  if (error.not_found) return false;
  return error.to_error();
}

VNErrorPtr RemoteStorage_Dropbox::query_user_info() {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_Dropbox::query_user_info")) return refused;
  return take_user_reply(call(api_host_, "/2/users/get_current_account", QByteArray(), {}), &read_user_info_reply);
}
