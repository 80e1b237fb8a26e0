#pragma once
// Installs the library's own file formats behind the imports and exports
// that ImportOperations and ExportOperations hold: folder archives read by
// ImportVNF and written by ExportVNF, and DXF drawings written by DxfWriter.
// Called once at start-up, on the GUI thread.

// Installs the folder archive import.
void install_folder_archive_import();
// Installs the folder archive export.
void install_archive_export();
// Installs the DXF export.
void install_dxf_export();
