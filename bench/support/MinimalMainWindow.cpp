// The start-up benchmark's floor: a minimal Qt main window, shown and left
// to the event loop until the benchmark ends the process.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Minimal main window"));
  window.setCentralWidget(new QLabel(QStringLiteral("Minimal main window")));
  window.resize(1280, 900);
  window.show();
  return QApplication::exec();
}
