#include "library/export/DxfWriter.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/files/FileIO.h"
#include "editcore/document/VNMFile.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/support/TestImageLibrary.h"
#include "support/FsScratch.h"
#include "support/ShellCommand.h"

namespace DxfWriterTest {

std::string text_of(const DxfWriter& w) { return std::string(w.document.begin(), w.document.end()); }

// The (code, value) pairs of a DXF text.
std::vector<std::pair<std::string, std::string>> groups_of(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t a = text.find('\n', at);
    const size_t b = text.find('\n', a + 1);
    if (a == std::string::npos || b == std::string::npos) break;
    out.emplace_back(text.substr(at, a - at), text.substr(a + 1, b - a - 1));
    at = b + 1;
  }
  return out;
}

// What ezdxf's plain reader makes of the file: one line per entity, then the extents.
std::pair<int, std::string> read_with_ezdxf(const Path& file) {
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.modelspace():\n"
      "    t = e.dxftype()\n"
      "    if t == \"LWPOLYLINE\":\n"
      "        print(t, int(e.closed), [(round(p[0], 4), round(p[1], 4)) for p in e.get_points(\"xy\")])\n"
      "    elif t == \"LINE\":\n"
      "        print(t, e.dxf.handle, tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2])\n"
      "    elif t == \"ARC\":\n"
      "        print(t, e.dxf.handle, tuple(e.dxf.center)[:2], e.dxf.radius, round(e.dxf.start_angle, 4), round(e.dxf.end_angle, 4))\n"
      "print(\"EXT\", tuple(doc.header.get(\"$EXTMIN\", (0, 0, 0)))[:2], tuple(doc.header.get(\"$EXTMAX\", (0, 0, 0)))[:2])\n";
  return run_shell_command("/usr/bin/python3 -c '" + script + "' '" + file.to_string() + "' 2>&1");
}

// A numeric facet that writes "," as the decimal point and groups thousands.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(DxfWriter, NumbersAndTheTurnedAxis) {
  struct Case {
    double y;
    const char* written;  // group 20
  };
  const Case cases[] = {{0.0, "-0"}, {-1234.5678, "1234.57"}, {-0.5, "0.5"}, {-2500000, "2.5e+06"},
                        {-1234567.25, "1.23457e+06"}, {3, "-3"}};
  // Whatever the program's locale is.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    DxfWriter w;
    w.add_lwpolyline({{1234567.25, c.y}}, false);
    const auto g = groups_of(w.entities);
    ASSERT_EQ(g.size(), 7u);
    EXPECT_EQ(g[5], (std::pair<std::string, std::string>{"10", "1.23457e+06"}));
    EXPECT_EQ(g[6], (std::pair<std::string, std::string>{"20", c.written}));
  }
  std::locale::global(previous);
}

TEST(DxfWriter, EntitiesHandlesAndExtents) {
  DxfWriter w;
  w.add_lwpolyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
  w.add_line(GPoint(0, 0), GPoint(20, 30));
  w.add_lwpolyline({{1, 1}, {2, 2}}, false);
  w.add_arc(GPoint(5, 5), 2, 0, M_PI / 2);
  w.add_line(GPoint(-4, 1), GPoint(0, 0));
  w.finish();
  const std::string text = text_of(w);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const auto g = groups_of(text);
  std::vector<std::string> handles;
  for (const auto& [code, value] : g)
    if (code == "5") handles.push_back(value);
  EXPECT_EQ(handles, (std::vector<std::string>{"200", "201", "202"}));
  EXPECT_EQ(w.next_handle, 203);
  // The closed outline: 90 = 4 and four points, the first not repeated.
  const auto poly = groups_of(w.entities);
  EXPECT_EQ(std::vector<decltype(poly)::value_type>(poly.begin(), poly.begin() + 13),
            (std::vector<std::pair<std::string, std::string>>{{"0", "LWPOLYLINE"}, {"100", "AcDbEntity"},
                                                               {"100", "AcDbPolyline"}, {"70", "1"}, {"90", "4"},
                                                               {"10", "0"}, {"20", "-0"}, {"10", "10"},
                                                               {"20", "-0"}, {"10", "10"}, {"20", "-5"},
                                                               {"10", "0"}, {"20", "-5"}}));
  // The box in the elements' coordinates; the header turns it.
  EXPECT_TRUE(w.has_bbox);
  EXPECT_EQ(w.bbox.x, -4);
  EXPECT_EQ(w.bbox.y, 0);
  EXPECT_EQ(w.bbox.width, 24);
  EXPECT_EQ(w.bbox.height, 30);
  const std::string head = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$EXTMIN\n10\n-4\n20\n-30\n30\n0\n"
                           "9\n$EXTMAX\n10\n20\n20\n-0\n30\n0\n9\n$UNITMODE\n70\n0\n9\n$VISRETAIN\n70\n1\n"
                           "9\n$PLINEGEN\n70\n0\n9\n$PSLTSCALE\n70\n1\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(head.size()), w.entities + "0\nENDSEC\n0\nEOF\n");

  // ezdxf's plain reader takes the file as it is: the entities, y negated, the handles and the extents.
  FsScratchDir dir;
  ASSERT_TRUE(LocalFile::overwrite(dir / "d.dxf", w.document).ok());
  const auto read = read_with_ezdxf(dir / "d.dxf");
  ASSERT_EQ(read.first, 0) << read.second;
  EXPECT_EQ(read.second,
            "LWPOLYLINE 1 [(0.0, -0.0), (10.0, -0.0), (10.0, -5.0), (0.0, -5.0)]\n"
            "LINE 200 (0.0, -0.0) (20.0, -30.0)\n"
            "LWPOLYLINE 0 [(1.0, -1.0), (2.0, -2.0)]\n"
            "ARC 201 (5.0, -5.0) 2.0 0.0 90.0\n"
            "LINE 202 (-4.0, -1.0) (0.0, -0.0)\n"
            "EXT (-4.0, -30.0) (20.0, -0.0)\n");
}

TEST(DxfWriter, NothingToWriteAndValuesThatAreNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  DxfWriter w;
  w.add_lwpolyline({{0, 0}, {nan, 1}}, true);
  w.add_line(GPoint(0, 0), GPoint(inf, 0));
  w.add_arc(GPoint(0, 0), 1, 0, nan);
  w.add_arc(GPoint(0, 0), -inf, 0, 1);
  w.add_arc(GPoint(0, 0), 1, 0, 1e307);  // its degrees overflow
  w.finish();
  EXPECT_EQ(w.next_handle, 200);
  EXPECT_FALSE(w.has_bbox);
  EXPECT_EQ(text_of(w),
            "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$UNITMODE\n70\n0\n9\n$VISRETAIN\n70\n1\n"
            "9\n$PLINEGEN\n70\n0\n9\n$PSLTSCALE\n70\n1\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  FsScratchDir dir;
  ASSERT_TRUE(LocalFile::overwrite(dir / "e.dxf", w.document).ok());
  const auto read = read_with_ezdxf(dir / "e.dxf");
  ASSERT_EQ(read.first, 0) << read.second;

  // Finite lines so far apart that their box overflows: written, without extents.
  DxfWriter far;
  far.add_line(GPoint(-1e308, 0), GPoint(1e308, 0));
  far.finish();
  const std::string text = text_of(far);
  EXPECT_NE(text.find("LINE"), std::string::npos);
  EXPECT_EQ(text.find("$EXTMIN"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
  EXPECT_EQ(text.find("nan"), std::string::npos);
}

class DxfExport : public testing::Test {
 protected:
  void SetUp() override {
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(scratch.path());
  }
  void TearDown() override {
    DataCache::get_instance().remove_subtree(Path());
    library.set_root(Path(), 0);
  }
  std::shared_ptr<DataBundle> canvas(const std::string& name, const nlohmann::json& elements) {
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::at_path;
    logic.target_path = (scratch / name).to_string();
    auto made = logic.create_canvas(name);
    EXPECT_TRUE(made.ok());
    if (!made.ok()) return nullptr;
    std::shared_ptr<VNMFile> file = made.value()->get_vnm_file();
    file->document()["elements"] = elements;
    file->mark_modified();
    EXPECT_EQ(made.value()->write_vnm_file(), nullptr);
    DataCache::get_instance().remove_subtree(Path());
    auto opened = DataBundle::open((scratch / name).to_string());
    EXPECT_TRUE(opened.ok());
    return opened.ok() ? opened.value() : nullptr;
  }
  FsScratchDir scratch;
  TestImageLibrary& library = TestImageLibrary::install();
};

TEST_F(DxfExport, TheElementsOfAnImage) {
  GRoundedPolyline polyline;
  polyline.add_corners({{GPoint(0, 0), 0, true}, {GPoint(100, 0), 0, true}}, false);
  FileVersionInfo version;
  const nlohmann::json open_two = polyline.writeJson(version, 0xffffffffu);
  struct Case {
    const char* what;
    nlohmann::json elements;
    std::string entities;
  };
  const Case cases[] = {
      {"an image without geometry", nlohmann::json::array(), ""},
      {"an open rounded polyline of two corners: one line, no arc", nlohmann::json::array({open_two}),
       "0\nLINE\n5\n200\n8\n0\n10\n0\n20\n-0\n30\n0\n11\n100\n21\n-0\n31\n0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<DataBundle> bundle = canvas("img", c.elements);
    ASSERT_NE(bundle, nullptr);
    VNResult<DxfWriter> written = export_dxf(bundle, 0.1f);
    ASSERT_FALSE(written.get_error()) << written.get_error()->get_full_message();
    EXPECT_EQ(written.value().entities, c.entities);
    EXPECT_EQ(written.value().has_bbox, !c.entities.empty());
    EXPECT_FALSE(written.value().document.empty());
    ASSERT_TRUE(std::filesystem::remove_all((scratch / "img").to_string()) > 0);
  }
}

TEST_F(DxfExport, AnUnreadableAnnotationGivesItsError) {
  std::shared_ptr<DataBundle> bundle = canvas("img", nlohmann::json::array());
  ASSERT_NE(bundle, nullptr);
  fs_write_text(scratch / "img" / "annotation.vnm", "not an annotation");
  DataCache::get_instance().remove_subtree(Path());
  auto reopened = DataBundle::open((scratch / "img").to_string());
  std::shared_ptr<DataBundle> broken = reopened.ok() ? reopened.value() : bundle;
  VNResult<DxfWriter> written = export_dxf(broken, 0.1f);
  EXPECT_TRUE(written.get_error());
}

}  // namespace DxfWriterTest
