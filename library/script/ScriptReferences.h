#pragma once
// Questions about the script references in braces within a text.

#include <string>

// Whether text holds a "{" before its first "}" (or a "{" and no "}");
// escapes are not considered.
bool contains_script_reference(const std::string& text);
// With strip set: text with the blanks (code 32) inside references
// removed, read like the formatter reads it (a backslash outside a
// reference keeps the next byte as it stands; one inside escapes nothing);
// tabs, and everything outside references, stay. Without strip: text unchanged.
std::string strip_spaces_in_script_references(std::string text, bool strip);
