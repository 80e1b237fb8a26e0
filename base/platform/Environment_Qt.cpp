/*
 * Answers locale questions from Qt's default QLocale, delays calls with Qt timers and hands files,
 * folders and web addresses to the desktop's opener. open_with_desktop first has
 * make_opener_argument refuse or normalise the target, then calls the launcher, and sends a
 * failure of either step through report to the error handler. Without a handler, errors vanish
 * silently.
 */
#include "base/platform/Environment_Qt.h"

#include <cerrno>
#include <utility>

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "base/files/FileErrors.h"
#include "base/platform/LocaleCodes.h"
#include "base/platform/VNError_Desktop_CannotOpen.h"
#include "base/platform/VNError_Desktop_UnsupportedTarget.h"

namespace {

const char kOpener[] = "xdg-open";

QString to_qstring(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

std::string to_utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The two parts of the default locale's name, "de" and "DE" of "de_DE".
std::pair<std::string, std::string> locale_parts() {
  const std::string name = to_utf8(QLocale().name());
  const auto sep = name.find('_');
  // A name without a country, such as "C", is returned whole as the language.
  if (sep == std::string::npos) return {name, std::string()};
  return {name.substr(0, sep), name.substr(sep + 1)};
}

// A scheme in front of the first ':' that comes before any '/'.
bool has_url_scheme(const std::string& target) {
  const auto colon = target.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  // A slash before the colon makes it a path: "./a:b" and "dir/a:b" have no scheme, while "a:b"
  // has one. Without a slash, find gives npos, which is never below colon.
  if (target.find('/') < colon) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = target[i];
    // Digits, '+', '-' and '.' may follow the first character but not lead, so "7z:x" counts as a
    // path.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

Environment_Qt::Environment_Qt() : launcher_(&Environment_Qt::start_detached) {}

void Environment_Qt::run_later(int ms, std::function<void()> fn) { QTimer::singleShot(ms, std::move(fn)); }

std::string Environment_Qt::get_system_language() { return locale_parts().first; }

std::string Environment_Qt::get_system_country() { return locale_parts().second; }

VNResult<std::string> Environment_Qt::make_opener_argument(const std::string& target) {
  // Must come first, since the checks below read target[0].
  if (target.empty()) return VNErrorPtr(std::make_shared<VNError_Desktop_UnsupportedTarget>(target));
  if (target[0] != '/' && has_url_scheme(target)) {
    const QUrl url(to_qstring(target), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host check refuses addresses such as "http:page". An accepted address is passed on as it
    // was given, not as QUrl would rewrite it.
    if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) return target;
    return VNErrorPtr(std::make_shared<VNError_Desktop_UnsupportedTarget>(target));
  }
  if (target[0] == '/') return target;
  // Made absolute, so that the opener never reads the path as an option.
  return to_utf8(QDir::current().absoluteFilePath(to_qstring(target)));
}

bool Environment_Qt::start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const auto& a : arguments) args << to_qstring(a);
  // Cleared so that an errno left by earlier work is not reported as the reason for this start's
  // failure.
  errno = 0;
  return QProcess::startDetached(to_qstring(program), args);
}

void Environment_Qt::open_with_desktop(const std::string& target) {
  auto argument = make_opener_argument(target);
  if (!argument.has_value()) {
    report(argument.get_error());
    return;
  }
  if (!launcher_(kOpener, {argument.value()})) {
    // The process could not be started; most often the opener is missing.
    const int err = errno != 0 ? errno : ENOENT;
    // The error names the target as the caller gave it, not the absolute path made from it.
    auto error = std::make_shared<VNError_Desktop_CannotOpen>(target);
    error->set_cause(std::make_shared<VNError_Files_Errno>(err));
    report(error);
  }
}

void Environment_Qt::set_default_qlocale(const std::string& language, const std::string& country) {
  // This also changes what get_system_language and get_system_country answer afterwards, since
  // both read the default QLocale.
  QLocale::setDefault(QLocale(static_cast<QLocale::Language>(locale_language_number(language)),
                              static_cast<QLocale::Country>(locale_country_number(country))));
}

std::shared_ptr<Environment_Qt> Environment_Qt::get_instance() {
  return std::dynamic_pointer_cast<Environment_Qt>(Environment::get_instance());
}

void Environment_Qt::set_launcher(Launcher launcher) { launcher_ = std::move(launcher); }

void Environment_Qt::set_error_handler(ErrorHandler handler) { error_handler_ = std::move(handler); }

void Environment_Qt::report(const VNErrorPtr& error) {
  if (error_handler_) error_handler_(error);
}
