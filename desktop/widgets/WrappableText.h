#pragma once
// Long paths and names in word-wrapped labels: a label breaks lines only
// between words, so one long path (a folder chain, a file name without
// blanks) would widen its window past the screen. Invisible break chances
// go into the long runs only; ordinary words are left as they are.

#include <QString>

// The break chance put into long runs: ZERO WIDTH SPACE, shown as nothing.
constexpr char16_t kWrapBreakChance = u'\u200b';
// Runs of up to this many characters without a blank stay as they are.
constexpr int kWrapLongRun = 32;

// text with a break chance after each '/' and '\' of a longer run, and
// after every kWrapLongRun characters of it that hold no such separator;
// surrogate pairs and combining marks stay whole.
QString wrappable_text(const QString& text);

// text without any break chance (for copying or comparing).
QString without_break_chances(const QString& text);
