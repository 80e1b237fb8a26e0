/*
 * Turns two keys into signals and keeps the list's own scroll step in force.
 */
#include "desktop/library/QListViewWithShortcuts.h"

#include <QKeyEvent>
#include <QScrollBar>

QListViewWithShortcuts::QListViewWithShortcuts(QWidget* parent) : QListView(parent) {}

void QListViewWithShortcuts::set_scroll_step(int step) {
  scroll_step = step;
  verticalScrollBar()->setSingleStep(step);
}

void QListViewWithShortcuts::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete)
    emit on_delete_pressed();
  else if (event->key() == Qt::Key_Return)
    emit on_open_pressed();
  event->accept();
}

void QListViewWithShortcuts::updateGeometries() {
  QListView::updateGeometries();
  // The base class picks a single step of its own during layout, so the stored one is put back
  // afterwards.
  verticalScrollBar()->setSingleStep(scroll_step);
}
