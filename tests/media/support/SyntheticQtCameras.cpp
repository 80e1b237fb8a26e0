/*
 * Passes device scripts to the camera plugin through a file named in an environment variable, and
 * reads the log back from a property of the application object. A QCoreApplication must exist
 * before an instance is made or the log is touched. The variable is process-wide, so two live
 * instances would share the later one's path.
 */
#include "media/support/SyntheticQtCameras.h"

#include <QCoreApplication>
#include <QFile>
#include <QVariant>

namespace {
constexpr const char* kLogProperty = "vindral.synthetic-camera.log";
}

nlohmann::json SyntheticQtCameras::device(const std::string& name, const std::string& description, int width,
                                         int height, const std::string& format, double rate) {
  return {{"device", std::string(kPrefix) + name},
          {"description", description},
          {"settings", nlohmann::json::array({{{"width", width},
                                               {"height", height},
                                               {"format", format},
                                               {"min-rate", rate / 2},
                                               {"max-rate", rate}}})}};
}

SyntheticQtCameras::SyntheticQtCameras() {
  qputenv("VINDRAL_SYNTHETIC_CAMERA_SCRIPT", dir_.filePath("script.json").toLocal8Bit());
  // An empty list puts a readable script in place before a test supplies devices.
  script(nlohmann::json::array());
  clear_log();
}

SyntheticQtCameras::~SyntheticQtCameras() { qunsetenv("VINDRAL_SYNTHETIC_CAMERA_SCRIPT"); }

void SyntheticQtCameras::script(const nlohmann::json& devices) {
  QFile file(dir_.filePath("script.json"));
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(nlohmann::json({{"devices", devices}}).dump().c_str());
}

QStringList SyntheticQtCameras::log() {
  return QCoreApplication::instance()->property(kLogProperty).toStringList();
}

QStringList SyntheticQtCameras::log(const QString& word) {
  QStringList lines;
  for (const QString& line : log()) {
    // The added space matches whole words: "start" finds "start 1" but not "started".
    if (line == word || line.startsWith(word + " ")) lines.push_back(line);
  }
  return lines;
}

void SyntheticQtCameras::clear_log() { QCoreApplication::instance()->setProperty(kLogProperty, QStringList()); }
