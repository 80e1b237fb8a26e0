#pragma once
// What every style page and every page of the image settings dialog is:
// the dialog takes a page's values over on OK and gives them up on cancel.
// Style pages write into their element at once and leave both empty.

class SettingsPage {
 public:
  virtual ~SettingsPage() = default;
  // Takes over what the page shows; nothing by default.
  virtual void apply() {}
  // Gives up what the page changed; nothing by default.
  virtual void revert() {}
};
