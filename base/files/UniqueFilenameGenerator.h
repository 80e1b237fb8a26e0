#pragma once
// A source of candidate file names; generate_unique_filename asks it for
// candidates until one is free in a directory.

#include <string>

class UniqueFilenameGenerator {
 public:
  virtual ~UniqueFilenameGenerator();
  // The current candidate.
  virtual std::string get_name() = 0;
  // Moves on to the next candidate.
  virtual void next() = 0;
  // The candidate that the present numbering gives for another name; may
  // first replace name by its stripped form. The generator is not changed.
  virtual std::string apply_numbering(std::string& name) = 0;
};
