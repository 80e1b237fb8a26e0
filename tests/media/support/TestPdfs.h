#pragma once
// Test PDF files made here with Qt's PDF writer, then encrypted or turned by
// Debian's qpdf. Shared by the PDF reader tests, the page list tests and the
// fuzz seeds.

#include <string>
#include <vector>

// What is painted on a test page.
enum class TestPdfContent {
  Blank,    // nothing: the page has no background of its own
  Red,      // the whole page pure red
  RedLeft,  // the left half pure red, the right half nothing
  Green,    // the whole page pure green
  Blue,     // the whole page pure blue
};

// One page: its size in PDF points and its content.
struct TestPdfPage {
  double width;
  double height;
  TestPdfContent content = TestPdfContent::Blank;
};

constexpr double kA4Width = 595, kA4Height = 842;
constexpr double kLetterWidth = 612, kLetterHeight = 792;

// Writes a PDF with these pages to path; false when the writer failed.
bool write_test_pdf(const std::string& path, const std::vector<TestPdfPage>& pages);
// Writes a PDF of count pages of 600 x 800 points by hand, each with a blue
// square, except that the pages in damaged (0-based) have a content stream
// that claims Flate compression and holds none: poppler draws nothing there
// and complains. False when the file cannot be written.
bool write_pdf_with_damaged_pages(const std::string& path, int count, const std::vector<int>& damaged);
// count pages of one size and content.
std::vector<TestPdfPage> uniform_pages(int count, double width, double height,
                                       TestPdfContent content = TestPdfContent::Blank);
// Runs qpdf with these arguments; true when it exits with 0 (3, warnings, counts as failure).
bool run_qpdf(const std::vector<std::string>& arguments);
// qpdf --encrypt with a user password (needed to open the file) and AES-256.
bool encrypt_test_pdf(const std::string& in, const std::string& out, const std::string& user_password);
// qpdf --rotate: turns the pages given by range ("1", "1-z") by degrees (+90, 180...).
bool rotate_test_pdf(const std::string& in, const std::string& out, const std::string& degrees,
                     const std::string& range);
// The file's bytes, empty when it cannot be read.
std::string read_test_file(const std::string& path);
// Writes bytes to path; false on failure.
bool write_test_file(const std::string& path, const std::string& bytes);
