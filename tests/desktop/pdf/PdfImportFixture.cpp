#include "PdfImportFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include "base/files/StoredTextCodec.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "support/SourceTree.h"
#include "support/TestTime.h"

PdfImportFixture::PdfImportFixture() { std::filesystem::create_directories(inbox().to_string()); }

std::string PdfImportFixture::pdf(const std::string& name, const std::vector<TestPdfPage>& pages) {
  const std::string path = (inbox() / name).to_string();
  EXPECT_TRUE(write_test_pdf(path, pages)) << path;
  return path;
}

std::string PdfImportFixture::three_colours(const std::string& name) {
  return pdf(name, {{kA4Width, kA4Height, TestPdfContent::Red},
                    {kA4Width, kA4Height, TestPdfContent::Green},
                    {kA4Width, kA4Height, TestPdfContent::Blue}});
}

std::shared_ptr<ProjectFolder> PdfImportFixture::root_folder() const {
  auto folder = ProjectFolder::open(library_root(), true);
  return folder.ok() ? folder.value() : nullptr;
}

std::vector<std::string> PdfImportFixture::root_entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(library_root().to_string())) {
    const std::string name = entry.path().filename().string();
    if (name != ProjectFolder::default_ifd_filename) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

JpegFacts PdfImportFixture::jpeg_facts(const std::shared_ptr<DataBundle>& bundle) {
  JpegFacts facts;
  if (!bundle) return facts;
  const std::string image = (bundle->get_path() / "image.jpg").to_string();
  QProcess process;
  process.start("/usr/bin/python3",
                {QString::fromStdString(vindral_source_dir() + "/tests/desktop/pdf/jpeg_facts.py"),
                 QString::fromStdString(image)});
  if (!process.waitForFinished(scaled_ms(60000)) || process.exitCode() != 0) return facts;
  const QStringList parts = QString::fromUtf8(process.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
  if (parts.size() != 5) return facts;
  facts.read = true;
  facts.width = parts[0].toInt();
  facts.height = parts[1].toInt();
  facts.red = parts[2].toInt();
  facts.green = parts[3].toInt();
  facts.blue = parts[4].toInt();
  return facts;
}

nlohmann::json PdfImportFixture::annotation(const std::shared_ptr<DataBundle>& bundle) {
  if (!bundle) return nullptr;
  std::ifstream in((bundle->get_path() / "annotation.vnm").to_string(), std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto text = StoredTextCodec::decode(bytes);
  if (!text.ok()) return nullptr;
  return nlohmann::json::parse(text.value(), nullptr, false);
}

std::string colour_name(const JpegFacts& f) {
  auto near = [](int v, int want) { return std::abs(v - want) < 40; };
  if (near(f.red, 255) && near(f.green, 0) && near(f.blue, 0)) return "red";
  if (near(f.red, 0) && near(f.green, 255) && near(f.blue, 0)) return "green";
  if (near(f.red, 0) && near(f.green, 0) && near(f.blue, 255)) return "blue";
  if (near(f.red, 255) && near(f.green, 255) && near(f.blue, 255)) return "white";
  return "other";
}
