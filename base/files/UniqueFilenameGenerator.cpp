#include "base/files/UniqueFilenameGenerator.h"

UniqueFilenameGenerator::~UniqueFilenameGenerator() = default;
