#pragma once
// Translated texts of the dimension templates and of the dimension-format editor's options.

#include <string>

#include "editcore/units/DimensionFormat.h"

// The display name of templates 1-6; "unknown" (untranslated) for any other.
std::string dimension_template_display_name(DimensionTemplate t);

// "Smallest fraction" (long: "... of an inch").
std::string dimformat_ui_min_fraction_title(bool long_form);
// "No fractions" for 1, else "Fractions down to 1/<n>".
std::string dimformat_ui_min_fraction_choice(int n);
std::string dimformat_ui_text_units_title();
std::string dimformat_ui_text_units_yes_no(bool yes);
std::string dimformat_ui_ambiguous_numbers_title();
std::string dimformat_ui_ambiguous_numbers_text(bool add);
std::string dimformat_ui_show_units_title();
std::string dimformat_ui_show_units_yes_no(bool yes);
std::string dimformat_ui_reduce_fractions_title();
std::string dimformat_ui_reduce_fractions_yes_no(bool yes);
