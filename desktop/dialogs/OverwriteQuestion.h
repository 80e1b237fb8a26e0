#pragma once
// The question whether an existing file may be replaced, with answers for
// the rest of a batch. GUI thread only.

#include <QString>

// The answer, as stored integers.
enum OverwriteAnswer : int {
  OverwriteAnswer_No = 0,
  OverwriteAnswer_Yes = 1,
  OverwriteAnswer_NoToAll = 2,
  OverwriteAnswer_YesToAll = 3,
};

// A modal question box without parent showing text, with Yes, No, Yes to All
// and No to All, No the default. Closing the box answers No.
OverwriteAnswer ask_overwrite_file(const QString& text);
