/*
 * Defines the listener's virtual destructor, which unregisters nothing from a storage.
 */
#include "cloud/storage/RemoteStorageCallbacks.h"

RemoteStorageCallbacks::~RemoteStorageCallbacks() = default;
