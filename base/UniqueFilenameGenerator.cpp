#include "base/UniqueFilenameGenerator.h"

UniqueFilenameGenerator::~UniqueFilenameGenerator() = default;
