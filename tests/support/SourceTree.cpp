#include "support/SourceTree.h"

std::string vindral_source_dir() { return VINDRAL_SOURCE_DIR; }

std::string vindral_binary_dir() { return VINDRAL_BINARY_DIR; }
