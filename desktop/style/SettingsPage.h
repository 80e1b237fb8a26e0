#pragma once
// A page of the style docks or of the image settings dialog. The dialog
// calls apply when it is accepted and revert when it is cancelled; pages
// whose changes take effect at once leave both empty.

class SettingsPage {
 public:
  virtual ~SettingsPage() = default;

  // Takes over what the page shows.
  virtual void apply() {}
  // Gives up what the page changed.
  virtual void revert() {}
};
