#include "desktop/cloud/RemoteStorageCallbacks_Qt.h"

#include <utility>

RemoteStorageCallbacks_Qt::RemoteStorageCallbacks_Qt(QObject* parent) : QObject(parent) {}

void RemoteStorageCallbacks_Qt::on_oauth_success() { emit signal_on_oauth_success(); }

void RemoteStorageCallbacks_Qt::on_oauth_error(std::shared_ptr<const VNError> error) {
  emit signal_on_oauth_error(std::move(error));
}

void RemoteStorageCallbacks_Qt::on_state_change(RemoteStorageState oldState, RemoteStorageState newState) {
  emit signal_on_state_change(oldState, newState);
}

void RemoteStorageCallbacks_Qt::on_download_progress(Path remotePath, int percentage) {
  emit signal_on_download_progress(std::move(remotePath), percentage);
}

void RemoteStorageCallbacks_Qt::on_upload_progress(Path remotePath, int percentage) {
  emit signal_on_upload_progress(std::move(remotePath), percentage);
}
