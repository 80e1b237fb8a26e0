#pragma once
// The first-run setup: interface language and default units, then the
// image library's folder. Modal; GUI thread only.

#include <QWizard>

class WizardPage_Library;
class WizardPage_Locale;

class SetupWizard : public QWizard {
  Q_OBJECT

 public:
  explicit SetupWizard(QWidget* parent);

  // Applies the texts and choices of both pages again (after a language change).
  void retranslate();
  // Stores the locale choices, then the library folder; closes as accepted
  // only when the folder could be made the library root, else stays open on
  // the library page with the error shown.
  void accept() override;

  WizardPage_Locale* locale_page() const { return locale_page_; }
  WizardPage_Library* library_page() const { return library_page_; }

 private:
  WizardPage_Locale* locale_page_;
  WizardPage_Library* library_page_;
};

// True when the settings hold a default length format and the image library's
// root exists (the settings are asked first).
bool is_setup_complete();
// Runs the wizard modally over parent (null at start-up); true when finished.
bool run_setup_wizard(QWidget* parent);
