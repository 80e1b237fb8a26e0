#pragma once
// The script of the synthetic Qt camera, read from the JSON file named by
// VINDRAL_SYNTHETIC_CAMERA_SCRIPT; no file or a bad one: no devices.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVideoFrame>

class SyntheticQtCameraScript {
 public:
  struct Setting {
    int width = 0, height = 0;
    QVideoFrame::PixelFormat format = QVideoFrame::Format_YUYV;
    double min_rate = 0, max_rate = 0;
  };
  struct Device {
    QByteArray name;
    QString description;
    QList<Setting> settings;
    QString load = "at-once";  // "at-once", "delayed", "never" or "error"
    int load_delay_ms = 50;
    QString frames;              // empty: the applied settings' format
    QMap<int, QString> specials; // frame number -> "other-size", "invalid", "short"
  };

  // The script as it stands now.
  static SyntheticQtCameraScript read();
  // Notes a line in the application's log property.
  static void note(const QString& line);
  // A format's script name and back.
  static QString format_name(QVideoFrame::PixelFormat format);
  static QVideoFrame::PixelFormat format_of(const QString& name);

  QList<Device> devices;
};
