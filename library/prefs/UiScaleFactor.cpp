#include "library/prefs/UiScaleFactor.h"

#include <cmath>

#include <QSettings>

#include "base/core/StringUtils.h"
#include "base/logging/Logging.h"

const std::vector<double>& ui_scale_factor_choices() {
  static const std::vector<double> choices = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
  return choices;
}

double read_ui_scale_factor_setting() {
  QSettings settings;
  settings.beginGroup(QStringLiteral("user-interface"));
  const double factor = settings.value(QStringLiteral("ui-scale-factor"), 0.0).toDouble();
  settings.endGroup();
  // Not a number would reach Qt's scaling as it stands.
  return std::isfinite(factor) ? factor : 0.0;
}

double effective_ui_scale_factor(double setting, int screen_width) {
  const std::vector<double>& choices = ui_scale_factor_choices();
  if (setting != 0) {
    // A stored factor goes straight into Qt's scaling: one that the settings
    // could never offer (negative, absurd, not a number) counts as automatic.
    if (std::isfinite(setting) && setting >= choices.front() && setting <= choices.back()) return setting;
    log_info("ui-scale-factor", 0, "stored factor " + std::to_string(setting) + " is out of range; chosen automatically");
  }
  return pick_nearest_by_ratio(choices, screen_width / 1920.0);
}

std::string ui_scale_factor_text(double factor) { return format_decimal(factor, 2, 0, '.'); }
