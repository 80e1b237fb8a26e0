#pragma once
// What the PDF import tests share: the shell's sandbox with a library
// root, test PDFs of flat-coloured pages written there, and what an
// imported image holds, read without the program's own readers where it
// can be: the JPEG through Python's PIL, the annotation through base's
// codec and nlohmann.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Path.h"
#include "desktop/support/ShellFixture.h"
#include "media/support/TestPdfs.h"

class DataBundle;
class ProjectFolder;

// An imported image as PIL reads it: its size and the colour at its centre.
struct JpegFacts {
  bool read = false;
  int width = 0;
  int height = 0;
  int red = 0, green = 0, blue = 0;
};

class PdfImportFixture : public ShellFixture {
 public:
  PdfImportFixture();

  // A PDF written to the inbox under name; its path.
  std::string pdf(const std::string& name, const std::vector<TestPdfPage>& pages);
  // Three A4 pages: red, green, blue.
  std::string three_colours(const std::string& name);
  // The library root as a folder.
  std::shared_ptr<ProjectFolder> root_folder() const;
  // The names in the library root other than its folder description.
  std::vector<std::string> root_entries() const;

  // The bundle's image through PIL.
  static JpegFacts jpeg_facts(const std::shared_ptr<DataBundle>& bundle);
  // The bundle's annotation file, decoded and parsed here.
  static nlohmann::json annotation(const std::shared_ptr<DataBundle>& bundle);

  Path inbox() const { return sandbox.home() / "in"; }
};

// Which flat colour a picture shows: "red", "green", "blue", "white" or "other".
std::string colour_name(const JpegFacts& facts);
