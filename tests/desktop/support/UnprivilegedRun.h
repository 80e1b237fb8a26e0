#pragma once
// Reruns the current test as an unprivileged user, for the permission errors
// that root, as whom the tests run, never meets.

// Whether this process is the unprivileged run of one test (rerun_unprivileged).
bool is_unprivileged_run();
// Runs the current test again in a new process as user and group 65534
// through setpriv; that run's exit status (0: it passed), -1 when it could
// not start.
int rerun_unprivileged();
