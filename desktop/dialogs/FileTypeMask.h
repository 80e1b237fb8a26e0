#pragma once
// File types as bits of one mask, and what a file dialog derives from a mask:
// its name filters and the suffixes it accepts, so that the two always agree.

#include <cstdint>
#include <set>
#include <string>

#include <QStringList>

// One bit per file type; callers combine them with bitwise or. Bits
// 0x0010-0x0080 mean nothing and are ignored (0x00FF: every still image).
using FileTypeMask = uint16_t;

constexpr FileTypeMask FileType_JPEG = 0x0001;  // "jpg", "jpeg"
constexpr FileTypeMask FileType_PNG = 0x0002;   // "png"
constexpr FileTypeMask FileType_HEIC = 0x0004;  // "heic"; never a filter
constexpr FileTypeMask FileType_AVIF = 0x0008;  // "avif"; never a filter
constexpr FileTypeMask FileType_VNI = 0x0100;   // single-image documents
constexpr FileTypeMask FileType_VNF = 0x0200;   // folder archives
constexpr FileTypeMask FileType_PDF = 0x0400;
constexpr FileTypeMask FileType_CSV = 0x0800;
constexpr FileTypeMask FileType_XLSX = 0x1000;
constexpr FileTypeMask FileType_DXF = 0x2000;
constexpr FileTypeMask FileType_ZIP = 0x4000;
constexpr FileTypeMask FileType_Any = 0x8000;  // "Any files (*)"; no suffix of its own

// The accepted suffixes of mask's types: lower case, without the dot.
std::set<std::string> make_file_suffix_set(FileTypeMask mask);

// The name filters of mask's types (fixed texts, not translated): "Any files
// (*)" first, then the images (one "Image files (...)" filter when
// combine_images, else JPEG then PNG), then VNI, VNF, PDF, CSV, XLSX, DXF, ZIP.
QStringList make_file_dialog_filters(FileTypeMask mask, bool combine_images);

// The filter of make_file_dialog_filters (mask, false) whose patterns hold
// suffix (any case, without the dot); empty when none does.
QString file_dialog_filter_for_suffix(FileTypeMask mask, const std::string& suffix);
