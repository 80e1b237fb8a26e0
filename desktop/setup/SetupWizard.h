#pragma once
// The first-run setup: interface language and default units, then the
// image library's folder. Modal; GUI thread only.
//
// It runs when no length format is stored or no library folder exists
// (is_setup_complete, run_setup_wizard). WizardPage_Locale switches the
// interface language at once and writes the default length and area units on
// Finish; WizardPage_Library offers folders or a custom absolute one, and a
// folder that cannot be made keeps the wizard open. render_svg_pixmap draws its
// pictures.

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
