#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <QColor>
#include <QImage>

#include "base/i18n/BuiltinErrorTexts.h"
#include "base/platform/MallocTuning.h"
#include "library/export/VNError_CannotGeneratePdf.h"
#include "render/report/NativePdfWriter.h"
#include "render/report/PdfExportCallback.h"
#include "render/report/PdfImage.h"
#include "render/report/PdfTestDocument.h"
#include "render/report/VNError_LibHaru.h"
#include "support/FsScratch.h"
#include "support/TestTranslations.h"

namespace NativePdfWriterReportTest {

using PdfTestDocument::run;

// A picture file of w × h pixels with a red top-left corner (JPEG or PNG).
std::string write_picture(const FsScratchDir& dir, const std::string& name, int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  for (int y = 0; y < h / 4; ++y)
    for (int x = 0; x < w / 4; ++x) picture.setPixelColor(x, y, QColor(255, 0, 0));
  const std::string path = (dir / name).to_string();
  picture.save(QString::fromStdString(path), nullptr, 90);
  return path;
}

std::shared_ptr<PdfImage> picture(const std::string& path, const std::string& title, bool starts = false,
                                  const std::string& folder = "") {
  auto image = std::make_shared<PdfImage>();
  image->file_path = path;
  image->is_picture = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0 ? 2 : 1;
  image->title = title;
  image->caption = title;
  image->starts_folder = starts;
  image->folder_path = Path(folder);
  return image;
}

void use_fonts(NativePdfWriter& writer) {
  writer.font_dir = PdfTestDocument::roboto_dir();
  writer.regular_font_name = "Roboto-Regular.ttf";
  writer.bold_font_name = "Roboto-Bold.ttf";
}

std::string page_text(const std::string& pdf, int page) {
  return run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
             "' - 2>/dev/null");
}

// "WxH" of every page, from pdfinfo.
std::vector<std::string> page_sizes(const std::string& pdf) {
  const std::string info = run("pdfinfo -f 1 -l 999 '" + pdf + "' 2>/dev/null");
  std::vector<std::string> out;
  const std::regex size(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str() + "x" + (*it)[2].str());
  return out;
}

// The page label ranges as "index:style" from qpdf's JSON.
std::string page_labels(const std::string& pdf) {
  const std::string json = run("qpdf --json --json-key=pagelabels '" + pdf + "'");
  std::string out;
  const std::regex entry(R"re("index": (\d+),\s*"label": \{\s*"/S": "/(\w))re");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), entry); it != std::sregex_iterator(); ++it)
    out += (out.empty() ? "" : " ") + (*it)[1].str() + ":" + (*it)[2].str();
  return out;
}

class Report : public testing::Test {
 protected:
  void SetUp() override {
    register_error_texts(pool_.pool());
    pool_.add("pdf-export:table-of-contents", "Inhalt");
    wide_ = write_picture(dir_, "wide.jpg", 300, 200);
    tall_ = write_picture(dir_, "tall.png", 200, 300);
    square_ = write_picture(dir_, "square.jpg", 200, 200);
    pdf_ = (dir_ / "report.pdf").to_string();
  }
  ScopedTranslationPool pool_;
  FsScratchDir dir_;
  std::string wide_, tall_, square_, pdf_;
};

TEST_F(Report, NumberingStylesGiveNumbersAndLabels) {
  struct Case {
    const char* name;
    int32_t numbering;
    std::vector<std::string> front_numbers;  // regex of each front page's number line
    std::string first_image_number;          // regex of the first image page's number
    std::string labels;
  };
  const Case cases[] = {
      {"continuous", 1, {"\\n +1\\n"}, "\\n +2 ?/ ?3\\n", "0:D"},
      {"roman front matter", 2, {"\\n +i\\n"}, "\\n +1 ?/ ?2\\n", "0:r 1:D"},
      {"no front matter", 3, {""}, "\\n +1 ?/ ?2\\n", "0:a 1:D"},
      {"none", 0, {""}, "", "0:D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NativePdfWriter writer;
    use_fonts(writer);
    writer.show_toc = true;
    writer.page_numbering = c.numbering;
    writer.set_images({picture(wide_, "Grüße", true), picture(tall_, "Ærø"), picture(square_, "北京 x")});
    ASSERT_EQ(writer.generate_document(pdf_), nullptr);
    EXPECT_NE(run("qpdf --check '" + pdf_ + "'"), "");
    EXPECT_EQ(page_sizes(pdf_).size(), 3u);
    const std::string front = page_text(pdf_, 1);
    EXPECT_NE(front.find("Inhalt"), std::string::npos) << front;
    if (!c.front_numbers[0].empty()) {
      EXPECT_TRUE(std::regex_search(front, std::regex(c.front_numbers[0]))) << front;
    }
    const std::string first = page_text(pdf_, 2);
    if (c.first_image_number.empty()) {
      EXPECT_FALSE(std::regex_search(first, std::regex(R"(\n +\d+ ?/ ?\d+\n)"))) << first;
      EXPECT_EQ(front.find(". 1"), std::string::npos) << front;  // the contents show no numbers
    } else {
      EXPECT_TRUE(std::regex_search(first, std::regex(c.first_image_number))) << first;
    }
    EXPECT_EQ(page_labels(pdf_), c.labels);
  }
}

TEST_F(Report, SeparationAndOrientationGivePageSizesAndOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // w wide, t tall, s square
    int32_t n, separation, orientation;
    std::vector<std::string> sizes;
    std::vector<std::string> first_titles;  // title on each page, in order
  };
  const Case cases[] = {
      {"three, same number: separated", {"t", "w", "t"}, 2, 1, 1, {"595x842", "595x842"}, {"w1", "t0"}},
      {"four, same number: not separated", {"w", "t", "t", "t"}, 2, 1, 1, {"595x842", "595x842"}, {"w0", "t2"}},
      {"four, always: the landscape alone", {"t", "w", "t", "t"}, 2, 2, 1, {"595x842", "595x842", "595x842"},
       {"w1", "t0", "t3"}},
      {"automatic, two wide on a portrait page", {"w", "w"}, 2, 0, 2, {"595x842"}, {"w0"}},
      {"automatic, two tall on a landscape page", {"t", "t"}, 2, 0, 2, {"842x595"}, {"t0"}},
      {"automatic, four mixed on a landscape page", {"w", "w", "t", "t"}, 4, 0, 2, {"842x595"}, {"w0"}},
      {"landscape pages", {"s", "t"}, 1, 0, 0, {"842x595", "842x595"}, {"s0", "t1"}},
      {"N 3 taken as 2", {"s", "s", "s"}, 3, 0, 1, {"595x842", "595x842"}, {"s0", "s2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NativePdfWriter writer;
    use_fonts(writer);
    writer.num_images_per_page = c.n;
    writer.page_separation = c.separation;
    writer.page_orientation = c.orientation;
    std::vector<std::shared_ptr<PdfImage>> images;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      const std::string& f = c.files[i];
      images.push_back(picture(f == "w" ? wide_ : f == "t" ? tall_ : square_, f + std::to_string(i), i == 0));
    }
    writer.set_images(images);
    ASSERT_EQ(writer.generate_document(pdf_), nullptr);
    EXPECT_EQ(page_sizes(pdf_), c.sizes);
    for (std::size_t p = 0; p < c.first_titles.size(); ++p) {
      const std::string text = page_text(pdf_, static_cast<int>(p) + 1);
      const auto at = text.find_first_not_of(" \n");
      EXPECT_EQ(text.compare(at, c.first_titles[p].size(), c.first_titles[p]), 0) << text;
    }
    const std::string list = run("pdfimages -list '" + pdf_ + "'");
    const std::regex row(R"(\n +\d+ +\d+ +image +\d+ +\d+ )");
    const auto pictures = std::distance(std::sregex_iterator(list.begin(), list.end(), row), std::sregex_iterator());
    EXPECT_EQ(static_cast<std::size_t>(pictures), c.files.size()) << list;
  }
}

TEST_F(Report, TheContentsShowTheImagePages) {
  NativePdfWriter writer;
  use_fonts(writer);
  writer.show_toc = true;
  writer.page_separation = 1;
  auto placeholder = std::make_shared<PdfImage>();
  placeholder->starts_folder = true;
  placeholder->folder_path = Path("leer");
  writer.set_images({picture(tall_, "Erstes Bild", true, "hafen"), picture(wide_, "Breites Bild"),
                     picture(tall_, "Drittes Bild"), placeholder});
  ASSERT_EQ(writer.generate_document(pdf_), nullptr);
  const std::string front = page_text(pdf_, 1);
  // one front page; the wide picture has page 2 to itself, the tall ones share page 3
  EXPECT_TRUE(std::regex_search(front, std::regex(R"(Breites Bild( \.)+ +2\n)"))) << front;
  EXPECT_TRUE(std::regex_search(front, std::regex(R"(Erstes Bild( \.)+ +3\n)"))) << front;
  EXPECT_TRUE(std::regex_search(front, std::regex(R"(Drittes Bild( \.)+ +3\n)"))) << front;
  const std::string outline = run("qpdf --json --json-key=outlines '" + pdf_ + "'");
  for (const char* title : {"Inhalt", "Erstes Bild", "Breites Bild", "Drittes Bild"})
    EXPECT_NE(outline.find(std::string("\"title\": \"") + title + "\""), std::string::npos) << title;
  const std::string fonts = run("pdffonts '" + pdf_ + "'");
  EXPECT_NE(fonts.find("Roboto-Bold"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Roboto-Regular"), std::string::npos) << fonts;
}

// Hostile texts in titles, captions and folder paths still make a report
// that the readers accept.
TEST_F(Report, HostileTextsStillMakeAReport) {
  const std::string long_word(5000, 'x');
  const std::vector<std::string> titles = {"", "tab\there", "line\nfeed", "bad \xC3( utf8", "\xFF\xFE",
                                           long_word, "Grüße Ærø 北京"};
  NativePdfWriter writer;
  use_fonts(writer);
  writer.show_toc = true;
  writer.num_images_per_page = 6;
  std::vector<std::shared_ptr<PdfImage>> images;
  for (std::size_t i = 0; i < titles.size(); ++i)
    images.push_back(picture(i % 2 ? tall_ : wide_, titles[i], i % 3 == 0, i % 3 == 0 ? titles[i] : ""));
  writer.set_images(images);
  ASSERT_EQ(writer.generate_document(pdf_), nullptr);
  EXPECT_NE(run("qpdf --check '" + pdf_ + "'"), "");
  EXPECT_EQ(page_sizes(pdf_).size(), 3u);  // one front page, two image pages
  EXPECT_NE(run("pdftotext -layout '" + pdf_ + "' - 2>/dev/null").find("Grüße Ærø"), std::string::npos);
}

// The text libharu's error handler makes.
const char* const kHandlerText = R"(error code: 0x[0-9a-f]+ detail no: \d+)";

TEST_F(Report, FailuresWriteNoFileAndKeepTheOldOne) {
  struct Case {
    const char* name;
    std::function<void(NativePdfWriter&)> spoil;
    const char* libharu;  // pattern of libharu's detail, else "" for VNError_CannotGeneratePdf
  };
  const Case cases[] = {
      {"missing font", [](NativePdfWriter& w) { w.regular_font_name = "Missing.ttf"; }, kHandlerText},
      {"damaged font", [this](NativePdfWriter& w) {
         w.font_dir = dir_.path().to_string();
         w.regular_font_name = "wide.jpg";
       }, kHandlerText},
      {"paper 0 x 0", [](NativePdfWriter& w) { w.set_paper_size(9); }, ""},
      {"paper smaller than its margins", [](NativePdfWriter& w) { w.set_custom_paper_size(100, 100); }, ""},
      {"render file gone", [this](NativePdfWriter& w) {
         w.set_images({picture((dir_ / "gone.jpg").to_string(), "x", true)});
       }, ""},
      {"damaged picture", [this](NativePdfWriter& w) {
         fs_write_text(dir_ / "bad.jpg", "not a jpeg");
         w.set_images({picture((dir_ / "bad.jpg").to_string(), "x", true)});
       }, "cannot load image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs_write_text(dir_ / "report.pdf", "old report");
    NativePdfWriter writer;
    use_fonts(writer);
    writer.set_images({picture(wide_, "a", true)});
    c.spoil(writer);
    const VNErrorPtr error = writer.generate_document(pdf_);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(fs_read_text(dir_ / "report.pdf"), "old report");
    if (*c.libharu) {
      auto haru = std::dynamic_pointer_cast<const VNError_LibHaru>(error);
      ASSERT_NE(haru, nullptr);
      EXPECT_TRUE(std::regex_match(haru->get_detail(), std::regex(c.libharu)))
          << haru->get_detail();
    } else {
      EXPECT_NE(std::dynamic_pointer_cast<const VNError_CannotGeneratePdf>(error), nullptr);
    }
  }
}

TEST_F(Report, WritePdfWrapsTheCause) {
  NativePdfWriter writer;
  use_fonts(writer);
  writer.bold_font_name = "Missing.ttf";
  const VNErrorPtr error = writer.write_pdf(pdf_, nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<const VNError_CannotGeneratePdf>(error), nullptr);
  ASSERT_EQ(error->causes.size(), 1u);
  auto haru = std::dynamic_pointer_cast<const VNError_LibHaru>(error->causes[0]);
  ASSERT_NE(haru, nullptr);
  EXPECT_EQ(haru->get_detail().rfind("error code: 0x", 0), 0u);
  EXPECT_FALSE(std::ifstream(pdf_).good());
}

// The callback that cancels at its first question.
class CancelAtOnce : public PdfExportCallback {
 public:
  bool is_cancelled() override { return true; }
};

// write_pdf gives the freed memory back at its end, once, however the report
// ends: a written report is in place by then, a failed or cancelled one never.
TEST_F(Report, WritePdfGivesTheMemoryBackAtItsEnd) {
  CancelAtOnce cancel;
  const struct {
    const char* name;
    std::function<void(NativePdfWriter&)> spoil;
    bool written;
  } cases[] = {
      {"written", [](NativePdfWriter&) {}, true},
      {"failed on its font", [](NativePdfWriter& w) { w.bold_font_name = "Missing.ttf"; }, false},
      {"cancelled", [&cancel](NativePdfWriter& w) { w.callback = &cancel; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(pdf_.c_str());
    std::vector<bool> report_there;  // at each release
    MallocTuning::ScopedRelease counted([&] { report_there.push_back(std::ifstream(pdf_).good()); });
    NativePdfWriter writer;
    use_fonts(writer);
    c.spoil(writer);
    const VNErrorPtr error = writer.write_pdf(pdf_, nullptr);
    EXPECT_EQ(error == nullptr, c.written) << (error ? error->get_full_message() : "");
    EXPECT_EQ(report_there, std::vector<bool>{c.written});
  }
}

// A write that fails half-way (the file size limit) keeps the old report;
// the old save truncated it first.
TEST_F(Report, AFailedSaveKeepsTheOldFile) {
  std::string old(200000, 'o');
  fs_write_text(dir_ / "report.pdf", old);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    NativePdfWriter writer;
    use_fonts(writer);
    writer.set_images({picture(wide_, "a", true)});
    const VNErrorPtr error = writer.generate_document(pdf_);
    _exit(error ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fs_read_text(dir_ / "report.pdf"), old);
}

// Two reports at once, one of them failing on its font: each keeps its own
// libharu error state.
TEST_F(Report, TwoReportsAtOnce) {
  const std::string good = (dir_ / "good.pdf").to_string(), bad = (dir_ / "bad.pdf").to_string();
  VNErrorPtr good_error, bad_error;
  auto make = [this](NativePdfWriter& w, bool broken) {
    use_fonts(w);
    if (broken) w.bold_font_name = "Missing-Bold.ttf";
    w.show_toc = true;
    w.set_images({picture(wide_, "eins", true), picture(tall_, "zwei"), picture(square_, "drei")});
  };
  for (int round = 0; round < 3; ++round) {
    NativePdfWriter a, b;
    make(a, false);
    make(b, true);
    std::thread ta([&] { good_error = a.generate_document(good); });
    std::thread tb([&] { bad_error = b.generate_document(bad); });
    ta.join();
    tb.join();
    EXPECT_EQ(good_error, nullptr);
    ASSERT_NE(bad_error, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<const VNError_LibHaru>(bad_error), nullptr);
    EXPECT_NE(run("qpdf --check '" + good + "'"), "");
  }
  EXPECT_FALSE(std::ifstream(bad).good());
}


// A word as pdftotext -bbox gives it: the box in points from the upper left
// corner.
struct Word {
  double x_min, y_min, x_max, y_max;
  std::string text;
};

std::vector<std::vector<Word>> words_by_page(const std::string& pdf) {
  const std::string xml = run("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
  std::vector<std::vector<Word>> pages;
  const std::regex item(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
    if (!(*it)[1].matched) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    pages.back().push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                            (*it)[5].str()});
  }
  return pages;
}

// What each outside reader says on its error stream about pdf, with its
// exit code: "rc=0\n" alone when it takes the file without a word.
std::vector<std::pair<std::string, std::string>> reader_complaints(const std::string& pdf, const FsScratchDir& dir) {
  const std::string f = "'" + pdf + "'";
  const std::string ppm = "'" + (dir / "render").to_string() + "'";
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"pdftotext", "pdftotext " + f + " /dev/null"},
      {"pdftoppm", "pdftoppm -r 10 " + f + " " + ppm},
      {"qpdf", "qpdf --check " + f + " >/dev/null"},
      // -N: the Debian build has no colour management and says so otherwise
      {"mutool", "mutool draw -q -N -F txt -o /dev/null " + f},
  };
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, command] : commands) out.push_back({name, run("(" + command + ") 2>&1; echo rc=$?")});
  return out;
}

// The front pages' contents run from the top down to one page number height
// above the number; they break by the page layout's arithmetic alone.
TEST_F(Report, TheContentsStayAboveThePageNumbers) {
  // A4: top 20 mm below the upper edge; the lines end 10 mm above the number's
  // baseline at 20 mm. The heading (16 points) and the gap of 11 before the
  // first line come first; a line takes 13.2 points, the last one 11. The
  // rest of a split starts the next page at the top.
  constexpr double mm = 72 / 25.4;
  const double room = (842 - 20 * mm) - (20 * mm + 10 * mm);
  const int first_page = static_cast<int>(std::floor((room - 16 - 11 + 2.2) / 13.2));
  const int full_page = static_cast<int>(std::floor((room + 2.2) / 13.2));
  struct Case {
    int entries;
    int32_t numbering;
    std::vector<int> lines_per_page;
  };
  const Case cases[] = {
      {1, 1, {1}},
      {first_page, 1, {first_page}},
      // the last line alone on its page: the rest of a split starts the next page
      {first_page + 1, 1, {first_page, 1}},
      {200, 1, {first_page, full_page, full_page, 200 - first_page - 2 * full_page}},
      {200, 2, {first_page, full_page, full_page, 200 - first_page - 2 * full_page}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, numbering " + std::to_string(c.numbering));
    NativePdfWriter writer;
    use_fonts(writer);
    writer.show_toc = true;
    writer.page_numbering = c.numbering;
    writer.num_images_per_page = 6;
    std::vector<std::shared_ptr<PdfImage>> images;
    for (int i = 0; i < c.entries; ++i) {
      char caption[32];
      std::snprintf(caption, sizeof caption, "Eintrag-%03d", i + 1);
      images.push_back(picture(square_, caption, i == 0));
    }
    writer.set_images(images);
    ASSERT_EQ(writer.generate_document(pdf_), nullptr);
    const auto pages = words_by_page(pdf_);
    ASSERT_GT(pages.size(), c.lines_per_page.size());
    const double number_top_limit = 842 - 20 * mm - 5 * mm;  // the number reaches no higher
    std::size_t listed = 0;
    for (std::size_t k = 0; k < c.lines_per_page.size(); ++k) {
      SCOPED_TRACE("front page " + std::to_string(k + 1));
      const Word* number = nullptr;
      int lines = 0;
      for (const Word& w : pages[k]) {
        if (w.y_min > number_top_limit) {
          EXPECT_EQ(number, nullptr) << "a second word at the number's height: " << w.text;
          number = &w;
        }
        if (w.text.rfind("Eintrag-", 0) == 0) ++lines;
      }
      ASSERT_NE(number, nullptr);
      const std::string expected = c.numbering == 2 ? std::vector<std::string>{"i", "ii", "iii", "iv"}[k]
                                                     : std::to_string(k + 1);
      EXPECT_EQ(number->text, expected);
      for (const Word& w : pages[k]) {
        if (&w == number) continue;
        EXPECT_LT(w.y_max, number->y_min) << w.text;
      }
      EXPECT_EQ(lines, c.lines_per_page[k]);
      listed += static_cast<std::size_t>(lines);
    }
    EXPECT_EQ(listed, static_cast<std::size_t>(c.entries));
  }
}

// The directional marks (U+202A to U+202E) that poppler puts around a
// right-to-left run it gives out left out: they are no characters of the text.
std::string without_directional_marks(std::string text) {
  for (const char* mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E"})
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 3);
  return text;
}

// Titles, contents lines and the contents heading (the bold font) in several
// scripts: every reader takes the report without a word, and the text reads
// back as written, Arabic and Chinese (set from the editor's fonts) included,
// both from a reader that goes by the order of the page's content (mupdf) and
// from one that goes by the positions on the page (poppler). Where a line
// mixes directions, poppler orders its words by its own simpler rule (runs of
// right-to-left letters turned, by the direction most of the page has), so
// there each word reads back as written.
TEST_F(Report, EveryReaderTakesTheReportAndItsScripts) {
  struct Case {
    const char* text;
    bool mixed;  // directions mixed in the line
  };
  const Case cases[] = {
      {"Grüße aus Köln, Ärger über Öl", false},
      {"Außen 20 °C, innen 21,5°C", false},
      {"مرحبا", false},
      {"السلام عليكم", false},
      {"北京 中文 图片", false},
      {"样本A（3）", false},
      {"Ærø ÅØ € µm ±0,5", false},
      {"Probe شكرا 12 mm", true},
      {"قياس 15 سم", true},
  };
  const PdfTestDocument::ProgramFonts fonts;
  // the contents heading is set in the bold font
  const ScopedTranslationPool texts({{"pdf-export:table-of-contents", "Inhaltsübersicht"}});
  NativePdfWriter writer;
  use_fonts(writer);
  writer.show_toc = true;
  std::vector<std::shared_ptr<PdfImage>> images;
  for (const Case& c : cases) images.push_back(picture(images.empty() ? wide_ : tall_, c.text, images.empty()));
  writer.set_images(images);
  ASSERT_EQ(writer.generate_document(pdf_), nullptr);
  for (const auto& [reader, said] : reader_complaints(pdf_, dir_)) EXPECT_EQ(said, "rc=0\n") << reader;
  const std::string poppler = without_directional_marks(run("pdftotext '" + pdf_ + "' - 2>/dev/null"));
  const std::string mupdf = run("mutool draw -q -N -F txt -o - '" + pdf_ + "' 2>/dev/null");
  for (const std::string& text : {poppler, mupdf}) EXPECT_NE(text.find("Inhaltsübersicht"), std::string::npos);
  auto count = [](const std::string& in, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + what.size())) ++n;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // once in the contents, once over the picture
    EXPECT_EQ(count(mupdf, c.text), 2u) << mupdf;
    if (!c.mixed) {
      EXPECT_EQ(count(poppler, c.text), 2u) << poppler;
    }
    std::istringstream words(c.text);
    for (std::string word; words >> word;) EXPECT_GE(count(poppler, word), 2u) << word << "\n" << poppler;
  }
}

}  // namespace NativePdfWriterReportTest
