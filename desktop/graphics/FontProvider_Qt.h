#pragma once
// The editor's four fonts from the program's Qt resources: FreeSans first,
// then Arabic, Simplified Chinese and Thai. Each resource is read once per
// process and its bytes are shared, read-only, by every context's fonts.
//
// The build makes the resources from the Debian font packages: FreeSans, Noto
// Sans Arabic, the Simplified Chinese face of Noto Sans CJK and Noto Sans Thai,
// with Roboto for the PDF export.

#include <mutex>
#include <string>
#include <vector>

#include "editcore/graphics/text/FontBytes.h"
#include "editcore/graphics/text/FontProvider.h"

class FontProvider_Qt : public FontProvider {
 public:
  // One font file among the resources.
  struct Resource {
    std::string path;    // Qt resource path
    std::string family;  // the face of a collection to use; empty for face 0
  };

  // The editor's fonts in fallback order.
  static std::vector<Resource> editor_fonts();
  // The resources the PDF export copies to disk for its own use.
  static std::vector<std::string> pdf_fonts();

  explicit FontProvider_Qt(std::vector<Resource> resources = editor_fonts());

  // Registers every font, in order, with the context. A resource that cannot
  // be read is registered empty, fails at first use and is skipped, unseen.
  void provide_fonts(FontSink& context) override;
  // Reads the font resources now (once; any thread), so that the first
  // editor window does not wait for them before its photo starts decoding.
  void preload() { (void)loaded(); }

 private:
  struct Loaded {
    SharedFontBytes bytes;
    int face_index = 0;
  };
  const std::vector<Loaded>& loaded();

  std::vector<Resource> resources_;
  std::once_flag once_;
  std::vector<Loaded> loaded_;  // written once, then only read
};
