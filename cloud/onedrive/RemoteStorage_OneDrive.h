#pragma once
// The signed-in user's OneDrive through Microsoft Graph v1.0. Every remote
// path is relative to the options' data directory below the drive root.
// Operations block their worker thread while their requests run on the GUI
// thread; they must not be called on the GUI thread.
//
// The source names no client registration: VINDRAL_ONEDRIVE_CLIENT_ID comes
// from the build or the environment, and until it is given the sign-in names
// the missing value.
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "cloud/oauth/OAuthServiceConfig.h"
#include "cloud/oauth/RemoteStorage_OAuth_Base.h"
#include "cloud/onedrive/SyncerServerOptions_OneDrive.h"

class RemoteStorage_OneDrive : public RemoteStorage_OAuth_Base {
 public:
  // One page of a children listing.
  struct ChildrenPage {
    bool valid = false;  // the body was a JSON object
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string next_link;  // "@odata.nextLink", empty on the last page
    int skipped = 0;        // entries with a name that cannot be a path part
  };
  // Files from this size on go through an upload session.
  static constexpr int64_t kSessionThreshold = 4000000;
  // The size of a session's chunks (three times 327,680).
  static constexpr int64_t kChunkBytes = 983040;

  // The process's one OneDrive storage, created on the GUI thread at the first call.
  static std::shared_ptr<RemoteStorage_OneDrive> get_instance_onedrive();
  // The product's service: Microsoft's endpoints and the build's client
  // identity (empty unless configured, which makes sign-in fail at once).
  static OAuthServiceConfig product_config();
  // A storage of its own on config's endpoints (the tests' fakes); GUI thread.
  static std::shared_ptr<RemoteStorage_OneDrive> create_for_service(const OAuthServiceConfig& config);

  // graph_root + base, then ":/" + encoded path (and ":" before a suffix), then "/" + suffix.
  QString graph_item_url(const std::string& base, const Path& path, const std::string& suffix) const;
  // Each "/"-separated part percent-encoded as a URI path segment.
  static QString encode_drive_path(const Path& path);
  // Reads a children page; entries are folder / name.
  static ChildrenPage read_children_reply(const QByteArray& body, const Path& folder);
  // Reads the "me" reply: "displayName" as the name, and "id" only when there is a name.
  static UserInfo read_user_info_reply(const QByteArray& body);
  // The "id" of an item reply, or empty.
  static std::string read_item_id(const QByteArray& body);
  // The "uploadUrl" of a session reply, or empty.
  static std::string read_upload_url(const QByteArray& body);

  CloudServerType get_type() const override { return CloudServerType::OneDrive; }
  std::string get_name() const override { return "OneDrive"; }
  std::shared_ptr<RemoteFolderContent> get_folder_content(const Path& folder) override;
  VNErrorPtr download_file(const Path& remote, const Path& local) override;
  VNErrorPtr upload_file(const Path& remote, const Path& local, const std::string& mime_type, int64_t size,
                         bool mute, bool overwrite) override;
  VNErrorPtr create_folder(const Path& path) override;
  VNErrorPtr delete_file(const Path& path) override;
  VNErrorPtr rename_file(const Path& old_path, const Path& new_path) override;
  // An HTTP 404 is the answer "no", any other failure the error.
  VNResult<bool> exists_with_error(const Path& path) override;
  // The "me" request of Microsoft Graph.
  VNErrorPtr query_user_info() override;

 protected:
  explicit RemoteStorage_OneDrive(const OAuthServiceConfig& config);
  std::shared_ptr<SyncerServerOptions_DataDirectory> new_options() const override;

 private:
  const QString graph_root_;
};
