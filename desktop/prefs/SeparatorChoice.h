#pragma once
// One entry of a separator choice box: the character stored and the
// translated text shown for it.

#include <string>

struct SeparatorChoice {
  char character = ',';  // what the preferences store
  std::string text;      // the translated name shown in the box
};
