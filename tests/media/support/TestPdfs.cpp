#include "media/support/TestPdfs.h"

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

bool write_test_pdf(const std::string& path, const std::vector<TestPdfPage>& pages) {
  if (pages.empty()) return false;
  QPdfWriter writer(QString::fromStdString(path));
  // 72 dpi: painter units are PDF points.
  writer.setResolution(72);
  auto layout_for = [](const TestPdfPage& p) {
    return QPageLayout(QPageSize(QSizeF(p.width, p.height), QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  };
  writer.setPageLayout(layout_for(pages[0]));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  for (size_t i = 0; i < pages.size(); ++i) {
    const TestPdfPage& p = pages[i];
    if (i > 0) {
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
  return std::vector<TestPdfPage>(size_t(count), TestPdfPage{width, height, content});
}

bool run_qpdf(const std::vector<std::string>& arguments) {
  QStringList args;
  for (const auto& a : arguments) args << QString::fromStdString(a);
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start("qpdf", args);
  if (!process.waitForFinished(60000)) return false;
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool encrypt_test_pdf(const std::string& in, const std::string& out, const std::string& user_password) {
  return run_qpdf({"--encrypt", user_password, "owner-" + user_password, "256", "--", in, out});
}

bool rotate_test_pdf(const std::string& in, const std::string& out, const std::string& degrees,
                     const std::string& range) {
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
