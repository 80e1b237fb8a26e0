#pragma once
// Scripts the synthetic system camera (the Qt Multimedia plugin of
// tests/media/support/qtcamera) for one test: the script file lives as long
// as this object, and the plugin's log is cleared at the start. Only
// cameras with the plugin's prefix count; a web cam on the machine is not
// looked at.

#include <ostream>
#include <string>
#include <vector>

#include <QStringList>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

class SyntheticQtCameras {
 public:
  // The prefix of the plugin's device names.
  static constexpr const char* kPrefix = "vindral-test:";

  // A device entry of the script: prefixed name, description and one setting.
  static nlohmann::json device(const std::string& name, const std::string& description, int width = 64,
                               int height = 48, const std::string& format = "yuyv", double rate = 100);

  SyntheticQtCameras();
  ~SyntheticQtCameras();
  SyntheticQtCameras(const SyntheticQtCameras&) = delete;
  SyntheticQtCameras& operator=(const SyntheticQtCameras&) = delete;

  // Writes the devices as the script; read again at the next enumeration.
  void script(const nlohmann::json& devices);
  // The plugin's log lines so far, and those starting with a word.
  static QStringList log();
  static QStringList log(const QString& word);
  static void clear_log();

 private:
  QTemporaryDir dir_;
};

// Log lines read as text in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
