/*
 * Answers questions about a type mask by walking one constant table, whose rows tie a bit to its
 * suffixes and its filter text. Row order is filter order, so moving a row changes what the
 * dialogs list. A new type needs its row here as well as its bit.
 */
#include "desktop/dialogs/FileTypeMask.h"

namespace {

// An unused second suffix is null, and the loops skip it.
struct TypeRow {
  FileTypeMask bit;
  const char* suffixes[2];
  const char* filter;  // null: no filter of its own
};

// The types with filters of their own after the images, in their filter order.
const TypeRow kRows[] = {
    {FileType_JPEG, {"jpg", "jpeg"}, "JPEG image (*.jpg *.jpeg)"},
    {FileType_PNG, {"png", nullptr}, "PNG image (*.png)"},
    {FileType_HEIC, {"heic", nullptr}, nullptr},
    {FileType_AVIF, {"avif", nullptr}, nullptr},
    {FileType_VNI, {"vni", nullptr}, "Vindral images (*.vni)"},
    {FileType_VNF, {"vnf", nullptr}, "Vindral folders (*.vnf)"},
    {FileType_PDF, {"pdf", nullptr}, "PDF documents (*.pdf)"},
    {FileType_CSV, {"csv", nullptr}, "CSV table (*.csv)"},
    {FileType_XLSX, {"xlsx", nullptr}, "XLSX spreadsheet table (*.xlsx)"},
    {FileType_DXF, {"dxf", nullptr}, "AutoCAD DXF (*.dxf)"},
    {FileType_ZIP, {"zip", nullptr}, "ZIP archive (*.zip)"},
};

// The rows that give way to the combined image filter.
constexpr FileTypeMask kImageBits = FileType_JPEG | FileType_PNG | FileType_HEIC | FileType_AVIF;

}  // namespace

std::set<std::string> make_file_suffix_set(FileTypeMask mask) {
  std::set<std::string> suffixes;
  for (const TypeRow& row : kRows) {
    // HEIC and AVIF count here although they have no filter: a typed "heic" is accepted, but no
    // filter offers it.
    if (!(mask & row.bit)) continue;
    for (const char* s : row.suffixes)
      if (s) suffixes.insert(s);
  }
  return suffixes;
}

QStringList make_file_dialog_filters(FileTypeMask mask, bool combine_images) {
  QStringList filters;
  // First, so that an open dialog with it starts on it.
  if (mask & FileType_Any) filters << QStringLiteral("Any files (*)");
  if (combine_images) {
    QStringList patterns;
    if (mask & FileType_JPEG) patterns << QStringLiteral("*.jpg *.jpeg");
    if (mask & FileType_PNG) patterns << QStringLiteral("*.png");
    // A mask with neither JPEG nor PNG adds no image filter, rather than one with empty brackets.
    if (!patterns.isEmpty()) filters << QStringLiteral("Image files (") + patterns.join(' ') + QStringLiteral(")");
  }
  for (const TypeRow& row : kRows) {
    if (!(mask & row.bit) || !row.filter) continue;
    // For JPEG, PNG and PDF (0x0403), combining gives "Image files (*.jpg *.jpeg *.png)" and the
    // PDF filter; otherwise JPEG, PNG and PDF each get their own.
    if ((row.bit & kImageBits) && combine_images) continue;
    filters << QString::fromLatin1(row.filter);
  }
  return filters;
}

QString file_dialog_filter_for_suffix(FileTypeMask mask, const std::string& suffix) {
  const std::string lower = QString::fromStdString(suffix).toLower().toStdString();
  for (const TypeRow& row : kRows) {
    if (!(mask & row.bit) || !row.filter) continue;
    for (const char* s : row.suffixes)
      if (s && lower == s) return QString::fromLatin1(row.filter);
  }
  // Reached for an empty suffix too, as no row holds one.
  return {};
}
