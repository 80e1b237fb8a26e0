/*
 * Gives both notifications empty bodies, so a listener overrides only what it needs.
 */
#include "library/storage/ImageLibraryListener.h"

void ImageLibraryListener::on_path_changed(const Path&) {}

void ImageLibraryListener::on_entity_operation(const ChangeOperation&) {}
