#pragma once
// How the paste dialog asks the clipboard to paste.

struct ClipboardPasteOptions {
  bool copy_measurements = false;  // pasted elements take over the source's measured values
  bool center_in_image = false;    // the pasted elements' common box is centred on the target's picture
};
