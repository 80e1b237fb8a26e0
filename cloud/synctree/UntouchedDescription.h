#pragma once
// Tells a folder description that the program wrote by itself and nobody
// changed since: the library browser and the start-up write such a default
// for every folder they show that has none. It holds nothing a user gave, so
// the sync never lets it replace or delete the other side's description.
//
// The file format has no mark for it. A default is made and written at once:
// its content is a fresh description's apart from the id, the title (the
// directory's name) and the creation time, and its last modification (UTC)
// lies within a moment of its creation time (the writer's local time), that
// is, a whole time-zone offset away. Every later write moves the last
// modification on. Descriptions of older versions read alike.

#include <cstdint>
#include <string>
#include <vector>

class IFDFile;

class UntouchedDescription {
 public:
  // Whether description is such a default. directory_name is the name of
  // the folder's directory where the description was made; empty where it is
  // not known (the server's root), and then the title is not compared.
  static bool is_untouched(const IFDFile& description, const std::string& directory_name);
  // The same for a description file's stored bytes; false when they do not read.
  static bool is_untouched(const std::vector<uint8_t>& stored, const std::string& directory_name);

  // Seconds a default's write may come after its creation time was taken.
  static constexpr int64_t kWriteSlackSeconds = 2;
};
