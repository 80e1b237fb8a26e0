#pragma once
// Naming the photo when an image cannot be opened because its photo cannot
// be read (a FIFO, a directory or nothing where the photo should be): the
// annotation's own errors wrap that failure, so the message would begin with
// the image and its annotation file, which are fine, and leave the photo's
// name to the details.

#include <string>

#include "base/core/VNError.h"

// When error's chain of first causes holds a photo that could not be read:
// an error that names the photo file, with error as its cause, to head the
// message. Null for any other failure.
VNErrorPtr photo_read_failure(const VNErrorPtr& error);
// The message of the last error in error's chain of first causes: the reason
// itself ("Is a directory"); empty for an empty error.
std::string innermost_message(const VNErrorPtr& error);
