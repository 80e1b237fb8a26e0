#pragma once
// A storage listener that turns every report of a backend into a signal, so
// that widgets connected with queued connections handle it on the GUI thread
// with copies of their own. Holds no state.
#include <memory>

#include <QObject>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/storage/RemoteStorageCallbacks.h"
#include "cloud/storage/RemoteStorageState.h"

class RemoteStorageCallbacks_Qt : public QObject, public RemoteStorageCallbacks {
  Q_OBJECT

 public:
  // An adapter owned by parent (Qt ownership).
  explicit RemoteStorageCallbacks_Qt(QObject* parent = nullptr);

  // Emits signal_on_oauth_success.
  void on_oauth_success() override;
  // Emits signal_on_oauth_error.
  void on_oauth_error(std::shared_ptr<const VNError> error) override;
  // Emits signal_on_state_change.
  void on_state_change(RemoteStorageState oldState, RemoteStorageState newState) override;
  // Emits signal_on_download_progress.
  void on_download_progress(Path remotePath, int percentage) override;
  // Emits signal_on_upload_progress.
  void on_upload_progress(Path remotePath, int percentage) override;

 signals:
  // The browser sign-in finished.
  void signal_on_oauth_success();
  // The browser sign-in failed.
  void signal_on_oauth_error(std::shared_ptr<const VNError> error);
  // The storage's state changed.
  void signal_on_state_change(RemoteStorageState oldState, RemoteStorageState newState);
  // A download's progress, in percent.
  void signal_on_download_progress(Path remotePath, int percentage);
  // An upload's progress, in percent.
  void signal_on_upload_progress(Path remotePath, int percentage);
};
