#include "library/browsing/FileBrowserContentCallback.h"

FileBrowserContentCallback::~FileBrowserContentCallback() = default;
void FileBrowserContentCallback::before_reload() {}
void FileBrowserContentCallback::after_reload() {}
