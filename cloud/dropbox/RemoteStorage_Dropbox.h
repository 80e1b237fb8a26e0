#pragma once
// The signed-in user's Dropbox through the API v2: every call is a POST,
// its argument JSON either the body or the "Dropbox-API-Arg" header (then
// plain ASCII with \u escapes). Paths are relative to the options' data
// directory. Operations block their worker thread while their requests run
// on the GUI thread; they must not be called on the GUI thread.
//
// O2Dropbox signs in on the web and API hosts, and DropboxReplyError reads
// error replies. The source names no client registration:
// VINDRAL_DROPBOX_CLIENT_ID comes from the build or the environment, and until
// it is given the sign-in names the missing value.
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include "cloud/dropbox/O2Dropbox.h"
#include "cloud/dropbox/SyncerServerOptions_Dropbox.h"
#include "cloud/oauth/OAuthServiceConfig.h"
#include "cloud/oauth/RemoteStorage_OAuth_Base.h"

class RemoteStorage_Dropbox : public RemoteStorage_OAuth_Base {
 public:
  // One page of a folder listing, read by read_list_folder_reply.
  struct ListPage {
    std::string error;  // the NetworkError detail of a malformed page; empty when sound
    std::vector<std::string> files;    // relative paths
    std::vector<std::string> folders;  // relative paths
    bool has_more = false;             // another page follows, asked for with cursor
    std::string cursor;
    int skipped = 0;  // entries whose name cannot be a path part
  };

  // The process's one Dropbox storage, created on the GUI thread at the first call.
  static std::shared_ptr<RemoteStorage_Dropbox> get_instance_dropbox();
  // Dropbox's web, API and content hosts.
  static O2Dropbox::Hosts product_hosts();
  // The product's sign-in: the build's client identity (empty unless
  // configured, which makes sign-in fail at once), scope, port and page.
  static OAuthServiceConfig product_config();
  // A storage of its own on hosts (the tests' fakes); config's endpoints
  // are replaced by those on hosts. GUI thread.
  static std::shared_ptr<RemoteStorage_Dropbox> create_for_service(const O2Dropbox::Hosts& hosts,
                                                                   const OAuthServiceConfig& config);

  // The argument as a "Dropbox-API-Arg" value: compact JSON, every character
  // from U+007F on as \u escapes of its UTF-16 units; an error for text that
  // is not UTF-8.
  static VNResult<QByteArray> header_argument(const nlohmann::ordered_json& argument);
  // Reads one "list_folder" page of the folder (relative to the data directory).
  static ListPage read_list_folder_reply(const QByteArray& body, const Path& folder);
  // Reads a current-account reply: "name" / "display_name" as the name, and
  // "account_id" as the id only when there is a name.
  static UserInfo read_user_info_reply(const QByteArray& body);

  CloudServerType get_type() const override { return CloudServerType::Dropbox; }
  std::string get_name() const override { return "Dropbox"; }
  // Follows the cursors to the last page; a page that announces more without
  // a cursor is an error, and the entries read so far stay in the result.
  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override;
  // A local file that cannot be written is an error, and the old one stays.
  VNErrorPtr download_file(const Path& remote, const Path& local) override;
  // The whole file in one request; mime_type and size are not used.
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type, int64_t size,
                         bool mute, bool overwrite) override;
  // An existing folder is an error ("autorename" is false).
  VNErrorPtr create_folder(const Path& path) override;
  // An HTTP 404 counts as success.
  VNErrorPtr delete_file(const Path& path) override;
  VNErrorPtr rename_file(const Path& old_path, const Path& new_path) override;
  // The "get_current_account" call.
  VNErrorPtr query_user_info() override;

  // Whether the file or folder at the relative path exists; a path the
  // service names as not found is no error.
  VNResult<bool> exists_with_error(const Path& path) override;

 protected:
  RemoteStorage_Dropbox(const O2Dropbox::Hosts& hosts, const OAuthServiceConfig& config);
  std::shared_ptr<SyncerServerOptions_DataDirectory> new_options() const override;

 private:
  // One POST to host + endpoint.
  VNResult<Reply> call(const QString& host, const char* endpoint, const QByteArray& body, const Headers& headers);
  // A call whose argument is the JSON body.
  VNResult<Reply> call_api(const char* endpoint, const nlohmann::ordered_json& argument);
  // A call to the content host whose argument is the header.
  VNResult<Reply> call_content(const char* endpoint, const nlohmann::ordered_json& argument, const QByteArray& body,
                               Headers headers);

  const QString api_host_;
  const QString content_host_;
};
