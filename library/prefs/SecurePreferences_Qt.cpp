#include "library/prefs/SecurePreferences_Qt.h"

#include <exception>
#include <memory>

#include <QObject>
#include <QString>
#include <qt5keychain/keychain.h>

#include "base/core/CrashLog.h"
#include "library/prefs/VNError_QKeychain.h"

namespace {

QString qt_text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// Sets the job up to delete itself, never to fall back to plain text, and
// to hand its outcome to the callbacks when it finishes.
template <typename JobType, typename Success>
void start_job(JobType* job, const std::string& key, Success on_success,
               const SecurePreferences::ErrorCallback& on_error) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(qt_text(key));
  QObject::connect(
      job, &QKeychain::Job::finished, job,
      [key, on_success, on_error](QKeychain::Job* finished) {
        // The callbacks are the caller's code and run inside Qt's signal.
        try {
          if (finished->error() != QKeychain::NoError) {
            VNErrorPtr error = SecurePreferences_Qt::make_error(static_cast<int>(finished->error()),
                                                                utf8(finished->errorString()), key);
            if (on_error) on_error(error);
          } else {
            on_success(static_cast<JobType*>(finished));
          }
        } catch (const std::exception&) {
          soft_warn(false, "SecurePreferences_Qt", "a completion callback threw");
        }
      },
      Qt::DirectConnection);
  job->start();
}

}  // namespace

VNErrorPtr SecurePreferences_Qt::make_error(int code, const std::string& text, const std::string& key) {
  // Every credential store of the desktop answers on the session bus; without
  // one, libsecret fails with the bus's own words ("dbus-launch", "D-Bus").
  const QString words = qt_text(text);
  const bool no_bus = words.contains("dbus", Qt::CaseInsensitive) || words.contains("d-bus", Qt::CaseInsensitive) ||
                      words.contains("message bus", Qt::CaseInsensitive);
  if (code == QKeychain::OtherError && no_bus) code = QKeychain::NoBackendAvailable;
  return std::make_shared<VNError_QKeychain>(code, text, key);
}

void SecurePreferences_Qt::save_text(const std::string& service, const std::string& key, const std::string& text,
                                     DoneCallback on_done, ErrorCallback on_error) {
  auto* job = new QKeychain::WritePasswordJob(qt_text(service));
  job->setTextData(qt_text(text));
  start_job(
      job, key, [on_done](QKeychain::WritePasswordJob*) {
        if (on_done) on_done();
      },
      on_error);
}

void SecurePreferences_Qt::read_text(const std::string& service, const std::string& key, TextCallback on_text,
                                     ErrorCallback on_error) {
  auto* job = new QKeychain::ReadPasswordJob(qt_text(service));
  start_job(
      job, key, [on_text](QKeychain::ReadPasswordJob* done) {
        if (on_text) on_text(utf8(done->textData()));
      },
      on_error);
}

void SecurePreferences_Qt::remove(const std::string& service, const std::string& key, DoneCallback on_done,
                                  ErrorCallback on_error) {
  auto* job = new QKeychain::DeletePasswordJob(qt_text(service));
  start_job(
      job, key, [on_done](QKeychain::DeletePasswordJob*) {
        if (on_done) on_done();
      },
      on_error);
}
