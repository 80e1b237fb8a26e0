#include "library/support/PythonCsvReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/FsScratch.h"

std::vector<std::vector<std::string>> python_csv_rows(const std::string& text, char separator) {
  FsScratchDir dir;
  const std::string file = (dir / "t.csv").to_string();
  {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  const std::string command = "python3 -c 'import csv,json,sys; f=open(sys.argv[1],newline=\"\",encoding=\"utf-8\"); "
                              "print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))' '" +
                              file + "' '" + std::string(1, separator) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << output;
  return nlohmann::json::parse(output).get<std::vector<std::vector<std::string>>>();
}
