#pragma once
// Unique names within a list of names already used (the entries of an archive
// being written), numbered like ParsedFilename numbers them.

#include <string>
#include <vector>

#include "base/files/ParsedFilename.h"
#include "base/core/Path.h"

struct UsedFilenames {
  std::vector<std::string> used;  // full paths already taken
  int last_number = 0;            // the number given last
};

// name, renumbered until it (joined with its directory) is not among the used
// names. The caller adds the final name to the list.
ParsedFilename make_unique_filename_in_list(UsedFilenames& context, const Path& name, bool with_suffix);
// name's directory joined with name carrying the context's last number.
Path apply_used_number_to_path(UsedFilenames& context, const Path& name, bool with_suffix);
// The bare file name carrying the context's last number.
std::string apply_used_number_to_name(UsedFilenames& context, const std::string& name, bool with_suffix);
