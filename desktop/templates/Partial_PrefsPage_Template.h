#pragma once
// The base of the editors the templates page shows below its list for the
// template of the clicked row. An editor holds the page's own template
// object; apply writes the editor's whole state into it and may run any
// number of times. GUI thread only.

#include <QWidget>

class Partial_PrefsPage_Template : public QWidget {
  Q_OBJECT

 public:
  // Built without parent; the page puts it into its configuration group.
  explicit Partial_PrefsPage_Template(QWidget* parent = nullptr) : QWidget(parent) {}

  // Writes everything the editor shows into its template.
  virtual void apply() = 0;
};
