#pragma once
// Saving the image of an editor window where it belongs: a library image in
// place, a single-image document back to its file, an image file or pasted
// image as an annotated image or a single-image document after a warning,
// a live camera picture as a copy in the library. GUI thread; errors are
// shown once and a failed save leaves the editor modified.

#include <cstdint>
#include <memory>

#include "base/core/VNResult.h"

class ImageEditingContext;
class QWidget;

// How save_live_camera_image makes its copy.
enum LiveSaveMode : int32_t {
  LiveSave_LiveVideo = 0,      // the copy keeps the live camera as its background
  LiveSave_CapturedImage = 1,  // the current frame becomes the copy's image
  LiveSave_FrozenFrame = 2,    // captured while the picture is frozen, else live video
};

// The answer of ask_live_video_or_captured_image.
struct LiveSaveAnswer {
  bool answered = false;  // false: cancelled
  bool captured = false;  // "Capture image" was chosen
};

// Saves the image of context (whatever it came from). Shows its own errors; true when saved.
bool save_image(QWidget* parent, const std::shared_ptr<ImageEditingContext>& context);
// For an image read only partly (written by a newer version) asks whether
// to overwrite it; true: go on. Other images answer true without asking.
bool ask_overwrite_partially_loaded_image(const std::shared_ptr<ImageEditingContext>& context);
// Asks over parent whether a live video is saved as a captured image or as live video.
LiveSaveAnswer ask_live_video_or_captured_image(QWidget* parent);
// Saves the annotation and copies the image into the folder the library
// browser shows, in mode (a LiveSaveMode). An image read only partly is
// first confirmed with ask_overwrite_partially_loaded_image unless confirmed
// is set. The result is true when the copy was made, false when the user
// refused the overwrite.
VNResult<bool> save_live_camera_image(const std::shared_ptr<ImageEditingContext>& context, int32_t mode,
                                      bool confirmed = false);
// Renders the image of context into its remembered file through the export
// dialog; saved tells whether it wrote (false when cancelled or failed).
VNResult<void> save_image_to_chosen_file(QWidget* parent, const std::shared_ptr<ImageEditingContext>& context,
                                         bool& saved);
