#pragma once
// Where the tests find the checked-out sources and the build. Kept out of the
// compile flags of the test programs, so that their object files do not
// depend on the checkout's location and compiler caches serve every clone.
#include <string>

// Absolute path of the source tree's root.
std::string vindral_source_dir();
// Absolute path of the build directory's root.
std::string vindral_binary_dir();
