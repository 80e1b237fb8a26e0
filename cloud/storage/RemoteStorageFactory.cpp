/*
 * Keeps the installed factory in an atomic pointer, so threads can read it during a replacement;
 * nothing here deletes a factory.
 */
#include "cloud/storage/RemoteStorageFactory.h"

#include <atomic>

static std::atomic<RemoteStorageFactory*> installed_storage_factory{nullptr};

RemoteStorageFactory::~RemoteStorageFactory() = default;

RemoteStorageFactory* RemoteStorageFactory::get_instance() { return installed_storage_factory.load(); }

void RemoteStorageFactory::set_instance(RemoteStorageFactory* factory) { installed_storage_factory.store(factory); }
