#include "desktop/library/FileBrowserItemLayout.h"

const FileBrowserItemLayout& FileBrowserItemLayout::get() {
  static const FileBrowserItemLayout layout;
  return layout;
}
