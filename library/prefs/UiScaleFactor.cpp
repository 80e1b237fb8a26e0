#include "library/prefs/UiScaleFactor.h"

#include <cmath>

#include <QSettings>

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
  if (setting != 0) return setting;
  const double wanted = screen_width / 1920.0;
  double best = ui_scale_factor_choices().front();
  for (double choice : ui_scale_factor_choices())
    if (std::fabs(choice - wanted) < std::fabs(best - wanted)) best = choice;
  return best;
}
