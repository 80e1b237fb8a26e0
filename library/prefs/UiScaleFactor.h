#pragma once
// The scale factor of the user interface, which start-up needs before the
// preferences object exists.

#include <string>
#include <vector>

// The factors the user interface offers, from which the automatic one is taken.
const std::vector<double>& ui_scale_factor_choices();
// "ui-scale-factor" of the group "user-interface", straight from the system
// settings store; 0 (automatic) when absent or no finite number.
double read_ui_scale_factor_setting();
// The factor in effect for a setting and the primary screen's width in
// pixels: the setting when it lies within the offered factors, else (0,
// out of range, not finite) the choice nearest width / 1920 by ratio.
double effective_ui_scale_factor(double setting, int screen_width);
// The factor as QT_SCALE_FACTOR takes it: at most two decimals, "." as the
// separator, no trailing zeros ("1.25", "2", "1.33").
std::string ui_scale_factor_text(double factor);
