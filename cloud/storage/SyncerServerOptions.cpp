/*
 * Defaults for options without secrets: storing, loading and removing succeed without doing
 * anything.
 */
#include "cloud/storage/SyncerServerOptions.h"

SyncerServerOptions::~SyncerServerOptions() = default;

VNResult<void> SyncerServerOptions::store_secrets(const SyncerServerOptions*) { return {}; }

VNResult<void> SyncerServerOptions::load_secrets() { return {}; }

VNResult<void> SyncerServerOptions::remove_secrets() { return {}; }
