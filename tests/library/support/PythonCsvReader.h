#pragma once
// CSV text read back by an independent reader, Python's csv module.

#include <string>
#include <vector>

// The rows Python's csv reader finds in text with the cell separator.
std::vector<std::vector<std::string>> python_csv_rows(const std::string& text, char separator);
