#pragma once
// Connects the File menu to the file operations of this folder: opening
// without import, the clipboard image and the single-image-document export
// always, the image export and printing only while their export groups are
// installed; and the exports behind saving an image opened without import.

class Actions_FileIO;

// Installs the operations into actions, keeping those of other features.
void install_file_operations(Actions_FileIO& actions);
