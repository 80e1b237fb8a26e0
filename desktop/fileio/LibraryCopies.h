#pragma once
// Copies of images into the folder the library browser shows: the image of
// an editor window, a library image copied in the browser. GUI thread;
// errors are shown once.

#include <memory>

class DataBundle;
class ImageEditingContext;
class ProjectFolder;

// The folder the main window's library browser shows; null when there is
// no main window or it shows none.
std::shared_ptr<ProjectFolder> library_browser_folder();
// Saves the annotation of context and copies its bundle into folder, the
// title kept. A library image is copied only after the user agreed; an image
// read only partly only after the overwrite was confirmed. True when copied.
bool import_editor_image_into_folder(const std::shared_ptr<ImageEditingContext>& context,
                                     const std::shared_ptr<ProjectFolder>& folder);
// Copies bundle into folder, its title tagged as a copy. True when copied.
bool copy_bundle_into_folder(const std::shared_ptr<DataBundle>& bundle, const std::shared_ptr<ProjectFolder>& folder);
