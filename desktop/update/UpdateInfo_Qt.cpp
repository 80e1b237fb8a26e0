#include "desktop/update/UpdateInfo_Qt.h"

#include <limits>

#include <QSettings>

namespace {
const char kGroup[] = "upgrade";
}  // namespace

void UpdateInfo_Qt::store_autoskip(const UpdateAutoskip& autoskip) {
  QSettings settings;
  settings.beginGroup(kGroup);
  settings.setValue("autoskip-version", static_cast<qlonglong>(autoskip.version_code));
  settings.setValue("autoskip-channel", QString::fromStdString(autoskip.channel));
  settings.endGroup();
}

UpdateAutoskip UpdateInfo_Qt::load_autoskip() {
  QSettings settings;
  settings.beginGroup(kGroup);
  UpdateAutoskip autoskip;
  bool ok = false;
  const qlonglong version = settings.value("autoskip-version", 0).toLongLong(&ok);
  // Text, a negative number or one beyond 32 bits would otherwise hide
  // releases by a number nobody chose: nothing is ignored then.
  if (ok && version > 0 && version <= std::numeric_limits<uint32_t>::max())
    autoskip.version_code = static_cast<uint32_t>(version);
  autoskip.channel = settings.value("autoskip-channel", QString()).toString().toStdString();
  settings.endGroup();
  return autoskip;
}
