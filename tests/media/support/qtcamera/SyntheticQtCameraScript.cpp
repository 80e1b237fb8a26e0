/*
 * Parses the JSON script into devices and keeps the log of what the camera did. Nothing is cached:
 * each read opens the file again. The log is a string list property on the application object, so
 * code in the same process can read it there without access to this class.
 */
#include "SyntheticQtCameraScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

SyntheticQtCameraScript SyntheticQtCameraScript::read() {
  SyntheticQtCameraScript script;
  QFile file(QString::fromLocal8Bit(qgetenv("VINDRAL_SYNTHETIC_CAMERA_SCRIPT")));
  if (!file.open(QIODevice::ReadOnly)) return script;
  // Broken JSON gives a null document, whose object is empty, so the loop below finds no devices.
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  for (const QJsonValue& value : root.value("devices").toArray()) {
    const QJsonObject o = value.toObject();
    Device d;
    d.name = o.value("device").toString().toUtf8();
    d.description = o.value("description").toString();
    // The default applies when the key is missing and also when its value is not a string.
    d.load = o.value("load").toString("at-once");
    d.load_delay_ms = o.value("load-delay-ms").toInt(50);
    d.frames = o.value("frames").toString();
    for (const QJsonValue& s : o.value("settings").toArray()) {
      const QJsonObject so = s.toObject();
      Setting setting;
      setting.width = so.value("width").toInt();
      setting.height = so.value("height").toInt();
      setting.format = format_of(so.value("format").toString("yuyv"));
      setting.min_rate = so.value("min-rate").toDouble();
      setting.max_rate = so.value("max-rate").toDouble();
      d.settings.push_back(setting);
    }
    const QJsonObject specials = o.value("specials").toObject();
    // JSON keys are strings, so "3" becomes frame 3. A key that is not a number becomes 0, which
    // no frame has, as counting starts at 1.
    for (auto it = specials.begin(); it != specials.end(); ++it) d.specials.insert(it.key().toInt(), it.value().toString());
    script.devices.push_back(d);
  }
  return script;
}

void SyntheticQtCameraScript::note(const QString& line) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // The property yields a copy, so the extended list has to be written back.
  QStringList log = app->property("vindral.synthetic-camera.log").toStringList();
  log.push_back(line);
  app->setProperty("vindral.synthetic-camera.log", log);
}

QString SyntheticQtCameraScript::format_name(QVideoFrame::PixelFormat format) {
  if (format == QVideoFrame::Format_YUYV) return "yuyv";
  if (format == QVideoFrame::Format_Jpeg) return "jpeg";
  if (format == QVideoFrame::Format_RGB32) return "rgb32";
  if (format == QVideoFrame::Format_Invalid) return "none";
  return "other";
}

// Unknown names become YUYV, so "none" and "other" from format_name do not come back as the format
// they stood for.
QVideoFrame::PixelFormat SyntheticQtCameraScript::format_of(const QString& name) {
  if (name == "jpeg") return QVideoFrame::Format_Jpeg;
  if (name == "rgb32") return QVideoFrame::Format_RGB32;
  return QVideoFrame::Format_YUYV;
}
