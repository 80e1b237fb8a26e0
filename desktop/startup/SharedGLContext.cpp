/*
 * Keeps one GL context through three stages: installed as Qt's global share context while still
 * uncreated, created later in a single attempt, then uninstalled and deleted. The two file-level
 * variables hold that state without a lock, so the calls belong on one thread.
 */
#include "desktop/startup/SharedGLContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// QtGui's setter behind QOpenGLContext::globalShareContext (exported, not in its public headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

QOpenGLContext* g_context = nullptr;
bool g_created = false;

}  // namespace

void SharedGLContext::install_deferred() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
  if (g_context || QOpenGLContext::globalShareContext()) return;
  g_context = new QOpenGLContext();
  qt_gl_set_global_share_context(g_context);
}

bool SharedGLContext::create() {
  if (!g_context) return QOpenGLContext::globalShareContext() != nullptr;
  if (!g_created) {
    // Set before the attempt, so a failed creation is not retried: later calls only report
    // isValid().
    g_created = true;
    // As the application object would have made it.
    g_context->setScreen(QGuiApplication::primaryScreen());
    g_context->setFormat(QSurfaceFormat::defaultFormat());
    g_context->create();
  }
  return g_context->isValid();
}

void SharedGLContext::release() {
  if (!g_context) return;
  // Unset before the delete, so globalShareContext() is not left pointing at a dead object.
  qt_gl_set_global_share_context(nullptr);
  delete g_context;
  g_context = nullptr;
  g_created = false;
}
