#pragma once
// The member "elements" of an annotation as a whole: the array written from
// an element list, and the elements created from it by their class names,
// each read after the element it refers to and returned in file order. An
// entry that does not read is returned as it stands, to be written back.

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editcore/fileformat/CoreVersion.h"
#include "editcore/document/ElementListResult.h"

class FileVersionInfo;
class GElement;
class VNMFile;

// One object per element, in list order, each written with the bits of
// flags (every bit: the annotation file's form); the writers raise version as needed.
nlohmann::json gelements_to_json(const std::vector<std::shared_ptr<GElement>>& elements, FileVersionInfo& version,
                                 uint32_t flags = 0xFFFFFFFFu);
// The same with the unreadable entries written back unchanged, each before
// the element at its position (after the last element when fewer are left).
nlohmann::json gelements_to_json(const std::vector<std::shared_ptr<GElement>>& elements,
                                 const std::vector<UnreadableElement>& unreadable, FileVersionInfo& version);

// The elements of the annotation's "elements", written in format version.
// An entry that records any problem, whose reader fails, whose class nobody
// registered or that waits for an element that was not read is returned
// among the unreadable ones, with its problems; the others are read. Only an
// "elements" that is not an array fails the whole read. Two elements with
// one id are both read and listed in file order (the editing core
// renumbers the later).
ElementListResult gelements_from_json(const VNMFile& annotation, CoreVersion version);
// The same over a document object held in memory (an undo snapshot), with
// the coordinates read exactly as written instead of through single precision.
ElementListResult gelements_from_json(const nlohmann::json& document, CoreVersion version);
