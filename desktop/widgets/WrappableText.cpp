/*
 * Copies a text run by run and inserts break chances into the long runs, while blanks and break
 * chances already present end a run and are copied unchanged.
 */
#include "desktop/widgets/WrappableText.h"

namespace {

bool wrap_ends_run(QChar c) { return c.isSpace() || c.unicode() == kWrapBreakChance; }

// Whether a break may go between before and after without splitting a character.
bool wrap_may_split(QChar before, QChar after) {
  return !before.isHighSurrogate() && !after.isLowSurrogate() && !after.isMark();
}

// The run text[from, to) with its break chances.
void wrap_append_run(QString& out, const QString& text, int from, int to) {
  if (to - from <= kWrapLongRun) {
    out += text.mid(from, to - from);
    return;
  }
  int since_break = 0;
  for (int i = from; i < to; ++i) {
    const QChar c = text[i];
    out += c;
    ++since_break;
    // No chance goes after the last character, where the run ends anyway.
    if (i + 1 >= to) break;
    const bool separator = c == QChar('/') || c == QChar('\\');
    // A run of 70 letters gets chances after 32 and 64. Where a split is not allowed the count
    // keeps growing, so the next permitted position gets the chance.
    if ((separator || since_break >= kWrapLongRun) && wrap_may_split(c, text[i + 1])) {
      out += QChar(kWrapBreakChance);
      since_break = 0;
    }
  }
}

}  // namespace

QString wrappable_text(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  int run = 0;
  // The extra pass at i == text.size() writes out the last run, which no blank ends.
  for (int i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !wrap_ends_run(text[i])) continue;
    wrap_append_run(out, text, run, i);
    if (i < text.size()) out += text[i];
    run = i + 1;
  }
  return out;
}

QString without_break_chances(const QString& text) {
  QString out = text;
  out.remove(QChar(kWrapBreakChance));
  return out;
}
