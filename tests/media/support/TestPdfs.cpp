/*
 * Makes PDF fixtures in two ways: Qt's painter draws well-formed pages, while files with broken
 * page streams are assembled as text, object by object. The encrypt and rotate helpers only build
 * argument lists for run_qpdf, which turns one existing file into another, so the input has to be
 * written first. The byte helpers open files in binary mode because PDF offsets count exact bytes.
 */
#include "media/support/TestPdfs.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStringList>

#include "support/TestTime.h"

bool write_test_pdf(const std::string& path, const std::vector<TestPdfPage>& pages) {
  if (pages.empty()) return false;
  QPdfWriter writer(QString::fromStdString(path));
  // 72 dpi: painter units are PDF points.
  writer.setResolution(72);
  auto layout_for = [](const TestPdfPage& p) {
    // ExactMatch stops Qt from snapping a size to a standard one that is only a few points away.
    return QPageLayout(QPageSize(QSizeF(p.width, p.height), QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  };
  // Must come before painter.begin, which opens the first page with the layout set at that moment.
  writer.setPageLayout(layout_for(pages[0]));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  for (size_t i = 0; i < pages.size(); ++i) {
    const TestPdfPage& p = pages[i];
    if (i > 0) {
      // A new layout applies from the next page on, so it is set before newPage; this is how A4
      // and Letter pages can share a file.
      writer.setPageLayout(layout_for(p));
      if (!writer.newPage()) return false;
    }
    if (p.content == TestPdfContent::Red) painter.fillRect(QRectF(0, 0, p.width, p.height), QColor(255, 0, 0));
    if (p.content == TestPdfContent::Green) painter.fillRect(QRectF(0, 0, p.width, p.height), QColor(0, 255, 0));
    if (p.content == TestPdfContent::Blue) painter.fillRect(QRectF(0, 0, p.width, p.height), QColor(0, 0, 255));
    if (p.content == TestPdfContent::RedLeft)
      painter.fillRect(QRectF(0, 0, p.width / 2, p.height), QColor(255, 0, 0));
  }
  return painter.end();
}

std::vector<TestPdfPage> uniform_pages(int count, double width, double height, TestPdfContent content) {
  // count must not be negative, since the cast would turn -1 into a huge length. Zero gives an
  // empty list, which write_test_pdf refuses.
  return std::vector<TestPdfPage>(size_t(count), TestPdfPage{width, height, content});
}

bool run_qpdf(const std::vector<std::string>& arguments) {
  QStringList args;
  for (const auto& a : arguments) args << QString::fromStdString(a);
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start("qpdf", args);
  // Also false when qpdf could not be started, not only when the time runs out.
  if (!process.waitForFinished(scaled_ms(60000))) return false;
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool encrypt_test_pdf(const std::string& in, const std::string& out, const std::string& user_password) {
  // The order is fixed by qpdf: user password, owner password, key length, then "--" to end the
  // encryption options. The user password "abc" gives the owner password "owner-abc".
  return run_qpdf({"--encrypt", user_password, "owner-" + user_password, "256", "--", in, out});
}

bool rotate_test_pdf(const std::string& in, const std::string& out, const std::string& degrees,
                     const std::string& range) {
  // Degrees "+90" and range "1-z" give "--rotate=+90:1-z".
  return run_qpdf({"--rotate=" + degrees + ":" + range, in, out});
}

std::string read_test_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_test_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return out.good();
}

// Object 1 is the catalog, 2 the page tree, then come all pages, then all content streams. With
// count 3 the pages are objects 3 to 5 and their streams 6 to 8.
bool write_pdf_with_damaged_pages(const std::string& path, int count, const std::vector<int>& damaged) {
  std::vector<std::string> objects;
  std::string kids;
  for (int i = 0; i < count; ++i) kids += (i ? " " : "") + std::to_string(3 + i) + " 0 R";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  for (int i = 0; i < count; ++i)
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents " +
                      std::to_string(3 + count + i) + " 0 R >>");
  for (int i = 0; i < count; ++i) {
    const bool bad = std::find(damaged.begin(), damaged.end(), i) != damaged.end();
    const std::string stream = bad ? "\x01\x02 not compressed at all" : "0 0 1 rg 100 100 200 200 re f";
    // The length is true even for a damaged page, so the file's structure stays intact and only
    // decompression fails.
    objects.push_back("<< /Length " + std::to_string(stream.size()) + (bad ? " /Filter /FlateDecode" : "") +
                      " >>\nstream\n" + stream + "\nendstream");
  }
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it points at the first byte of its "N 0 obj" line.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  // Entry 0 is the head of the free list, hence one entry more than there are objects: 8 objects
  // give "0 9".
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, here 10 digits, 5 digits, the letter,
    // three spaces and the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return write_test_file(path, out);
}
