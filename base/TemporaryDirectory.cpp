#include "base/TemporaryDirectory.h"

TemporaryDirectory::~TemporaryDirectory() = default;
