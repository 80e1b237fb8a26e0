#include "base/files/TemporaryDirectory.h"

TemporaryDirectory::~TemporaryDirectory() = default;
