#pragma once
// What moving entries into a folder does with their access lists; stored by
// the names of enum_names::access_adaptation().

#include <cstdint>

enum class AdaptAccessMode : int32_t {
  Keep = 0,     // the moved entries keep their lists
  Replace = 1,  // each moved entry takes the target folder's list
  Add = 2,      // the target folder's entries are added to each moved entry's list
  Ask = 3,      // the move asks the user each time
};
