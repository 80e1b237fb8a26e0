#pragma once
// The signed-in user's Google Drive through the Drive API v3. Drive names
// items by id, so each path is resolved part by part and the ids learnt are
// cached; the cache is dropped whenever it could name another account's or
// another directory's items, and below every deleted or moved path.
// Operations block their worker thread while their requests run on the GUI
// thread; they must not be called on the GUI thread.
//
// The source names no client registration: VINDRAL_GOOGLEDRIVE_CLIENT_ID and
// VINDRAL_GOOGLEDRIVE_CLIENT_SECRET come from the build or the environment, and
// until they are given the sign-in names the missing values.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

#include "cloud/googledrive/SyncerServerOptions_GoogleDrive.h"
#include "cloud/oauth/OAuthServiceConfig.h"
#include "cloud/oauth/RemoteStorage_OAuth_Base.h"

class RemoteStorage_GoogleDrive : public RemoteStorage_OAuth_Base {
 public:
  // One page of a folder listing, read by read_folder_page_reply.
  struct FolderPage {
    std::string error;  // the NetworkError detail of a malformed page; empty when sound
    std::vector<std::string> files;    // relative paths
    std::vector<std::string> folders;  // relative paths
    std::vector<std::pair<std::string, std::string>> ids;  // full path and id of each usable child
    bool has_next = false;
    std::string next_page_token;
    int skipped = 0;  // children whose name cannot be a path part
  };
  // The MIME type that makes an item a folder.
  static constexpr const char* kFolderType = "application/vnd.google-apps.folder";

  // The process's one Google Drive storage, created on the GUI thread at the first call.
  static std::shared_ptr<RemoteStorage_GoogleDrive> get_instance_googledrive();
  // The product's service: Google's endpoints and the build's client
  // identity (empty unless configured, which makes sign-in fail at once).
  static OAuthServiceConfig product_config();
  // A storage of its own on config's endpoints (the tests' fakes); GUI thread.
  static std::shared_ptr<RemoteStorage_GoogleDrive> create_for_service(const OAuthServiceConfig& config);

  // The "q" that finds the untrashed item called name in the folder parent_id.
  static QString file_id_query(const std::string& name, const std::string& parent_id);
  // The id of an id-query reply (empty when nothing matched), or the NetworkError detail.
  static VNResult<std::string> read_file_id_reply(const QByteArray& body);
  // Reads one listing page of the folder at full (relative: relative).
  static FolderPage read_folder_page_reply(const QByteArray& body, const Path& full, const Path& relative);
  // Reads the user-information reply: "name" and "id", each when it is there.
  static UserInfo read_user_info_reply(const QByteArray& body);

  CloudServerType get_type() const override { return CloudServerType::GoogleDrive; }
  std::string get_name() const override { return "GoogleDrive"; }
  // Drops the id cache, then signs in. GUI thread.
  void login() override;
  // Drops the id cache, then signs out. GUI thread.
  void logout() override;
  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override;
  VNErrorPtr download_file(const Path& remote, const Path& local) override;
  // An existing item is updated in place (keeping its id) when overwrite is set.
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type, int64_t size,
                         bool mute, bool overwrite) override;
  VNErrorPtr create_folder(const Path& path) override;
  VNErrorPtr delete_file(const Path& path) override;
  VNErrorPtr rename_file(const Path& old_path, const Path& new_path) override;
  // An item the service does not have is the answer "no", no error.
  VNResult<bool> exists_with_error(const Path& path) override;
  // The OAuth 2.0 user-information request; another account's id drops the id cache.
  VNErrorPtr query_user_info() override;

  // The id of the item at the full path ("root" for the empty path), empty when there is none.
  VNResult<std::string> get_file_id(const Path& full) const;
  // get_file_id, with a missing item as VNError_Cloud_RemoteFolderDoesNotExist.
  VNResult<std::string> get_existing_file_id(const Path& full) const;
  // The cached id of the full path, empty when none is cached.
  std::string cached_file_id(const Path& full) const;

 protected:
  explicit RemoteStorage_GoogleDrive(const OAuthServiceConfig& config);
  std::shared_ptr<SyncerServerOptions_DataDirectory> new_options() const override;
  // Drops the id cache: another account's id was read, or another data directory set.
  void on_other_items() override { clear_cache(); }

 private:
  void cache_file_id(const Path& full, const std::string& id) const;
  // Drops the entries of full and of every path below it.
  void forget_below(const Path& full) const;
  void clear_cache() const;
  // request of path on the API root with the query items, each fully encoded.
  VNResult<Reply> api_request(const QByteArray& verb, const QString& path,
                              const QList<std::pair<QString, QString>>& query, const QByteArray& body = QByteArray(),
                              const Headers& headers = Headers(), const std::vector<int>& accepted = {}) const;

  const QString api_root_;  // without its trailing "/"
  mutable std::mutex file_id_cache_mutex_;
  mutable std::map<std::string, std::string> file_id_cache_;  // full path -> id
};
