#pragma once
// Gives the library dock the imports and exports of this folder: the import
// of image files, the blank canvas with its company-policy check, and the
// annotated image, single-image document, folder archive and DXF exports.
// Called once at start-up, on the GUI thread.

// Installs the dock's file operations.
void install_library_file_operations();
