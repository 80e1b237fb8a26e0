#include "cloud/sync/SyncerTaskResult.h"

SyncerTaskResult::~SyncerTaskResult() = default;
