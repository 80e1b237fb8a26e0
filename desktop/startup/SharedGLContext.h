#pragma once
// The GL context that every widget's and worker's context shares its
// objects with (Qt::AA_ShareOpenGLContexts). Qt makes and creates it in the
// application object's constructor, which loads the GL driver before the
// splash is up; installed beforehand, still uncreated, it is created under
// the splash instead, before anything shares with it.

class SharedGLContext {
 public:
  // Before the application object exists (GUI thread): sets
  // Qt::AA_ShareOpenGLContexts and installs the context, not yet created.
  static void install_deferred();
  // GUI thread, once the application object exists: creates the installed
  // context with the default surface format; after the first call it does
  // nothing. False when it could not be created.
  static bool create();
  // GUI thread, after the last GL widget and before the application object
  // goes: takes the context out of use and deletes it.
  static void release();
};
