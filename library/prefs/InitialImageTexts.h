#pragma once
// The title and notes a new image gets from the initial-texts expressions.

#include <optional>
#include <string>

struct InitialImageTexts {
  std::string title;
  std::optional<std::string> notes;  // none when the source's notes expression is empty
};
