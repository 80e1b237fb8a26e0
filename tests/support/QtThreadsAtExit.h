#pragma once
// Threads that Qt ends in the destructor of one of its global objects, at
// the process's exit: Qt waits only until their run returns, and the thread
// frees its own data after that. The leak check, later at exit, could see
// that data still allocated, pointed to by nothing it scans.

// Makes the process wait at its exit, after Qt's global objects went and
// before the leak check, until those threads have ended in full (each at
// most a few seconds, scaled to the machine). Called first in main.
void wait_for_qt_threads_at_exit();
