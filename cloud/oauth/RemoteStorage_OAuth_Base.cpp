#include "cloud/oauth/RemoteStorage_OAuth_Base.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <typeinfo>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaEnum>
#include <QSaveFile>
#include <QThread>
#include <QtGlobal>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/network/NetworkAccess.h"
#include "base/network/VNError_QtNetworkError.h"
#include "base/platform/GuiThread.h"
#include "cloud/oauth/OAuthClientValues.h"
#include "cloud/oauth/OAuthFlow.h"
#include "cloud/oauth/OAuthRequester.h"
#include "cloud/oauth/ReplyLatch.h"
#include "cloud/oauth/VNError_Cloud_NoClientRegistration.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/ReadSyncModuleOptions.h"
#include "cloud/storage/SyncerServerOptions_DataDirectory.h"
#include "cloud/storage/VNError_Cloud_CannotLogin.h"
#include "cloud/storage/VNError_Cloud_GetUserInfo.h"
#include "cloud/storage/VNError_Cloud_TransferStopped.h"
#include "cloud/storage/VNError_NetworkError.h"

namespace {

// Shared by every OAuth storage: only the most recent interactive sign-in is followed.
QMetaObject::Connection oauth_base_connections[5];

void oauth_base_disconnect_all() {
  for (QMetaObject::Connection& c : oauth_base_connections) {
    QObject::disconnect(c);
    c = QMetaObject::Connection();
  }
}

bool oauth_base_on_gui_thread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Guards the backends' process-wide storages.
std::mutex oauth_base_instances_mutex;

VNErrorPtr oauth_base_user_error(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_Cloud_GetUserInfo>();
  if (cause) error->set_cause(cause);
  return error;
}

}  // namespace

RemoteStorage_OAuth_Base::RemoteStorage_OAuth_Base(std::unique_ptr<OAuthFlow> flow, std::string storage_kind)
    : flow_(std::move(flow)),
      requester_(std::make_unique<OAuthRequester>(network_access_manager, flow_.get())),
      storage_kind_(std::move(storage_kind)) {}

std::shared_ptr<RemoteStorage_OAuth_Base> RemoteStorage_OAuth_Base::process_instance(
    std::shared_ptr<RemoteStorage_OAuth_Base>& slot, const std::function<std::shared_ptr<RemoteStorage_OAuth_Base>()>& make) {
  // The flow and requester must live on the GUI thread. Only the GUI thread
  // creates, under the mutex, so two first callers make one storage; a
  // worker never holds the mutex while it waits for the GUI thread.
  run_synchronously_on_UI_thread([&] {
    std::lock_guard<std::mutex> lock(oauth_base_instances_mutex);
    if (!slot) slot = make();
  });
  std::lock_guard<std::mutex> lock(oauth_base_instances_mutex);
  return slot;
}

RemoteStorage_OAuth_Base::~RemoteStorage_OAuth_Base() {
  // A user query thread may still need the GUI thread for its request.
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(threads_mutex_);
      if (running_threads_ == 0) break;
    }
    if (oauth_base_on_gui_thread()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int RemoteStorage_OAuth_Base::timeout_ms() const { return flow_->config().timeout_ms; }

VNErrorPtr RemoteStorage_OAuth_Base::get_client_setup_error() const {
  const std::vector<std::string> missing = missing_client_values(flow_->config());
  if (missing.empty()) return nullptr;
  return std::make_shared<VNError_Cloud_NoClientRegistration>(flow_->config().service_name, missing);
}

void RemoteStorage_OAuth_Base::login() {
  // Without a registration the service's page would only refuse the sign-in.
  if (VNErrorPtr setup = get_client_setup_error()) {
    change_state(RemoteStorageState::NotLoggedIn);
    call_oauth_error(setup);
    return;
  }
  change_state(RemoteStorageState::LoggingIn);
  oauth_base_disconnect_all();
  flow_->unlink();
  OAuthFlow* flow = flow_.get();
  oauth_base_connections[0] = QObject::connect(flow, &OAuthFlow::linkedChanged, flow,
                                               [] { std::fputs("Link changed!\n", stderr); }, Qt::DirectConnection);
  oauth_base_connections[1] = QObject::connect(
      flow, &OAuthFlow::linkingFailed, flow, [this](int reason) { on_linking_failed(reason); }, Qt::DirectConnection);
  oauth_base_connections[2] = QObject::connect(
      flow, &OAuthFlow::linkingSucceeded, flow, [this] { onLinkingSucceeded(); }, Qt::DirectConnection);
  oauth_base_connections[3] = QObject::connect(
      flow, &OAuthFlow::openBrowser, flow,
      [](const QUrl& url) {
        std::fputs("open browser!\n", stderr);
        QDesktopServices::openUrl(url);
      },
      Qt::DirectConnection);
  oauth_base_connections[4] = QObject::connect(flow, &OAuthFlow::closeBrowser, flow,
                                               [] { std::fputs("close browser!\n", stderr); }, Qt::DirectConnection);
  flow_->link();
}

VNErrorPtr RemoteStorage_OAuth_Base::check_login() {
  if (VNErrorPtr refused = check_operation_thread("RemoteStorage_OAuth_Base::check_login")) {
    change_state(RemoteStorageState::NotLoggedIn);
    return refused;
  }
  change_state(RemoteStorageState::LoggingIn);
  VNErrorPtr error = query_user_info();
  change_state(error ? RemoteStorageState::NotLoggedIn : RemoteStorageState::Ready);
  return error;
}

void RemoteStorage_OAuth_Base::logout() {
  flow_->unlink();
  change_state(RemoteStorageState::NotLoggedIn);
}

VNResult<std::shared_ptr<SyncerServerOptions>> RemoteStorage_OAuth_Base::read_server_options(const nlohmann::json& json,
                                                                                            SyncModule module) {
  return read_sync_module_options(json, module, new_options());
}

std::shared_ptr<SyncerServerOptions> RemoteStorage_OAuth_Base::create_default_server_options(SyncModule module) {
  std::shared_ptr<SyncerServerOptions_DataDirectory> options = new_options();
  options->data_directory = get_default_server_directory(module).to_string();
  return options;
}

void RemoteStorage_OAuth_Base::set_server_options(SyncModule, const std::shared_ptr<SyncerServerOptions>& options) {
  const auto* given = dynamic_cast<const SyncerServerOptions_DataDirectory*>(options.get());
  const std::shared_ptr<SyncerServerOptions_DataDirectory> own = new_options();
  const SyncerServerOptions_DataDirectory& own_kind = *own;
  if (!given || typeid(*given) != typeid(own_kind)) return;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    changed = data_directory_ != given->data_directory;
    data_directory_ = given->data_directory;
  }
  if (changed) on_other_items();
}

std::string RemoteStorage_OAuth_Base::data_directory() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return data_directory_;
}

Path RemoteStorage_OAuth_Base::joined(const Path& path) const { return Path::join(Path(data_directory()), path); }

bool RemoteStorage_OAuth_Base::has_user_info() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !user_name_.empty();
}

std::string RemoteStorage_OAuth_Base::get_user_name() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_name_;
}

std::optional<std::string> RemoteStorage_OAuth_Base::get_storage_id() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!has_user_id_) return std::nullopt;
  return storage_kind_ + ":" + user_id_ + ":" + data_directory_;
}

VNErrorPtr RemoteStorage_OAuth_Base::take_user_reply(const VNResult<Reply>& reply,
                                                     UserInfo (*read)(const QByteArray& body)) {
  // The reply is read and reported before the lock is taken: the warning
  // goes to a message handler that may ask this storage for its user.
  UserInfo info;
  VNErrorPtr error;
  if (reply.get_error()) {
    error = oauth_base_user_error(reply.get_error());
  } else if (reply.value().error != 0) {
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.value().error);
    qWarning("Reply error: %s", name ? name : "unknown");
    error = oauth_base_user_error(reply_error(reply.value()));
  } else {
    info = read(reply.value().body);
    if (!info.has_id) error = oauth_base_user_error(nullptr);
  }
  bool other_account = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    user_name_ = info.has_name ? info.name : std::string();
    has_user_id_ = info.has_id;
    if (info.has_id) {
      other_account = info.id != user_id_;
      user_id_ = info.id;
    }
  }
  if (other_account) on_other_items();
  return error;
}

void RemoteStorage_OAuth_Base::onLinkingSucceeded() {
  std::fputs("Linking succeeded.\n", stderr);
  if (!flow_->linked()) {
    change_state(RemoteStorageState::NotLoggedIn);
    qWarning("ERROR: Application is not linked!");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(threads_mutex_);
    ++running_threads_;
  }
  std::thread([this] {
    VNErrorPtr error = query_user_info();
    if (error) {
      call_oauth_error(error);
      change_state(RemoteStorageState::NotLoggedIn);
    } else {
      change_state(RemoteStorageState::Ready);
      call_oauth_success();
    }
    std::lock_guard<std::mutex> lock(threads_mutex_);
    --running_threads_;
  }).detach();
}

void RemoteStorage_OAuth_Base::on_linking_failed(int reason) {
  std::fputs("Linking failed.\n", stderr);
  change_state(RemoteStorageState::NotLoggedIn);
  call_oauth_error(std::make_shared<VNError_Cloud_CannotLogin>(reason));
}

bool RemoteStorage_OAuth_Base::is_acceptable_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

VNErrorPtr RemoteStorage_OAuth_Base::save_download(const Path& local, const QByteArray& data) {
  QSaveFile file(QString::fromStdString(local.to_string()));
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
    auto error = std::make_shared<VNError_Files_CannotWriteFile>(local.to_string());
    error->set_cause(std::make_shared<VNError_InternalError>(file.errorString().toStdString()));
    return error;
  }
  return nullptr;
}

VNErrorPtr RemoteStorage_OAuth_Base::check_operation_thread(const char* place) const {
  if (oauth_base_on_gui_thread()) {
    soft_assert(false, place, "1");
    return std::make_shared<VNError_InternalError>("a web storage operation was called on the GUI thread");
  }
  if (VNErrorPtr setup = get_client_setup_error()) return setup;
  // A credential store that never answers counts as holding no sign-in.
  flow_->token_store()->wait_loaded(std::chrono::seconds(10));
  return nullptr;
}

std::shared_ptr<RemoteFolderContent> RemoteStorage_OAuth_Base::start_listing(const char* place) const {
  auto content = std::make_shared<RemoteFolderContent>();
  content->error = check_operation_thread(place);
  return content;
}

VNResult<RemoteStorage_OAuth_Base::Reply> RemoteStorage_OAuth_Base::run_request(const QByteArray& verb,
                                                                               const QUrl& url,
                                                                               const QByteArray& body,
                                                                               const Headers& headers) {
  if (oauth_base_on_gui_thread()) {
    soft_assert(false, "RemoteStorage_OAuth_Base::run_request", "2");
    return VNErrorPtr(std::make_shared<VNError_InternalError>("a web storage request was made on the GUI thread"));
  }
  // Shared with the handler, which may run after a refused wait ended.
  struct Outcome {
    ReplyLatch latch;
    Reply reply;
    int id = -1;
    QMetaObject::Connection connection;
  };
  if (is_abort_requested()) return VNErrorPtr(std::make_shared<VNError_Cloud_TransferStopped>());
  auto outcome = std::make_shared<Outcome>();
  OAuthRequester* requester = requester_.get();
  const int timeout = timeout_ms();
  bool stopped = false;
  run_synchronously_on_UI_thread([&, outcome] {
    // An abort that ran on this thread before the request began finds nothing to end.
    if (is_abort_requested()) {
      stopped = true;
      return;
    }
    outcome->connection = QObject::connect(
        requester, &OAuthRequester::finished, requester,
        [outcome](int id, QNetworkReply::NetworkError error, const QString& text, const QByteArray& reply_body,
                  const QList<QNetworkReply::RawHeaderPair>& reply_headers) {
          if (id != outcome->id) return;
          QObject::disconnect(outcome->connection);
          outcome->reply.error = static_cast<int>(error);
          outcome->reply.error_text = text;
          outcome->reply.body = reply_body;
          outcome->reply.headers = reply_headers;
          outcome->latch.signal();
        },
        Qt::DirectConnection);
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    if (verb == "GET") outcome->id = requester->get(request, timeout);
    else if (verb == "POST") outcome->id = requester->post(request, body, timeout);
    else if (verb == "PUT") outcome->id = requester->put(request, body, timeout);
    else if (verb == "DELETE") outcome->id = requester->deleteResource(request, timeout);
    else outcome->id = requester->customRequest(request, verb, body, timeout);
    if (outcome->id == -1) QObject::disconnect(outcome->connection);
  });
  if (stopped) return VNErrorPtr(std::make_shared<VNError_Cloud_TransferStopped>());
  // A refused request never finishes: nothing to wait for.
  if (outcome->id == -1) return VNErrorPtr(std::make_shared<VNError_NetworkError>("another request is pending"));
  outcome->latch.wait();
  if (outcome->reply.error == QNetworkReply::OperationCanceledError && is_abort_requested())
    return VNErrorPtr(std::make_shared<VNError_Cloud_TransferStopped>());
  return outcome->reply;
}

VNResult<RemoteStorage_OAuth_Base::Reply> RemoteStorage_OAuth_Base::request(const QByteArray& verb, const QUrl& url,
                                                                           const QByteArray& body,
                                                                           const Headers& headers,
                                                                           const std::vector<int>& accepted) {
  VNResult<Reply> reply = run_request(verb, url, body, headers);
  if (reply.get_error()) return reply.get_error();
  const Reply& r = reply.value();
  if (r.error != 0 && std::find(accepted.begin(), accepted.end(), r.error) == accepted.end()) return reply_error(r);
  return reply;
}

VNResult<RemoteStorage_OAuth_Base::Reply> RemoteStorage_OAuth_Base::request_json(const QByteArray& verb,
                                                                                const QUrl& url,
                                                                                const nlohmann::ordered_json& value,
                                                                                const char* place,
                                                                                const std::vector<int>& accepted) {
  VNResult<QByteArray> body = json_body(value, place);
  if (body.get_error()) return body.get_error();
  return request(verb, url, body.value(), {{"Content-Type", "application/json"}}, accepted);
}

VNResult<QByteArray> RemoteStorage_OAuth_Base::json_body(const nlohmann::ordered_json& value, const char* place) {
  try {
    return QByteArray::fromStdString(value.dump());
  } catch (const nlohmann::json::exception&) {
    // A local name need not be UTF-8; the writer refuses such text.
    return VNErrorPtr(std::make_shared<VNError_NetworkError>(std::string("a path is not UTF-8 text (") + place + ")"));
  }
}

VNErrorPtr RemoteStorage_OAuth_Base::reply_error(const Reply& reply) {
  return std::make_shared<VNError_QtNetworkError>(reply.error, reply.error_text);
}

std::vector<QByteArray> RemoteStorage_OAuth_Base::header_values(const Reply& reply, const char* name) {
  std::vector<QByteArray> values;
  for (const auto& [key, value] : reply.headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) values.push_back(value);
  }
  return values;
}

VNResult<QByteArray> RemoteStorage_OAuth_Base::read_upload(const Path& local) {
  VNResult<std::vector<uint8_t>> read = read_file(local);
  if (read.get_error()) {
    auto error = std::make_shared<VNError_Files_CannotReadFile>(local.to_string());
    error->set_cause(read.get_error());
    return VNErrorPtr(error);
  }
  return QByteArray(reinterpret_cast<const char*>(read.value().data()), static_cast<int>(read.value().size()));
}

void RemoteStorage_OAuth_Base::on_abort_requested() {
  OAuthRequester* requester = requester_.get();
  if (!requester) return;
  // Queued with the requester as context: dropped when it is gone first.
  QMetaObject::invokeMethod(requester, [requester] { requester->abort_pending(); }, Qt::QueuedConnection);
}
