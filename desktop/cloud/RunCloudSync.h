#pragma once
// The File menu's cloud sync: reads the user's sync tasks, takes the right
// to queue sync work, and hands every enabled task that passes its check to
// the background runner, watched by the progress window. GUI thread only.

// Runs the enabled tasks; with show_progress, shows the progress window
// modally until it closes. True once an enabled task existed and the right
// to queue was obtained, even when no task passed its check.
bool run_cloud_sync(bool show_progress);
