#pragma once
// Questions about the script references in braces within a text.

#include <string>

// Whether text holds a "{" before its first "}" (or a "{" and no "}").
bool contains_script_reference(const std::string& text);
// With strip set: text with the blanks inside braces removed; a character
// after a backslash is kept as it stands, and so is the text outside
// braces. Without strip: text unchanged.
std::string strip_spaces_in_script_references(const std::string& text, bool strip);
