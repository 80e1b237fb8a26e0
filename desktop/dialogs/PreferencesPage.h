#pragma once
// One page of the preferences dialog. A page reads the current preferences
// when it is built; the dialog calls apply when the user leaves the page
// and when the dialog is accepted. GUI thread only.

class PreferencesPage {
 public:
  virtual ~PreferencesPage() = default;

  // Copies the controls' values into the process-wide preferences and
  // writes the groups the page owns; a failed write is shown by the page.
  virtual void apply() = 0;
};
