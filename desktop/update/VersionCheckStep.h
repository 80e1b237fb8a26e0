#pragma once
// The start-up step that runs the online version check: called on the
// start-up worker, it has the check made on the GUI thread and waits for it
// within a deadline.

#include <optional>

#include <QUrl>

#include "base/platform/BatchQueue.h"

// The bounds of the product's check, in milliseconds.
constexpr int kVersionCheckTransferTimeoutMs = 10000;
constexpr int kVersionCheckDeadlineMs = 12000;

// Without an address: success at once, no request. Otherwise the check's
// error as a warning, or a timeout warning when no outcome came within
// deadline_ms; a late outcome then writes only into state the step left behind.
BatchQueue::StepResult run_version_check_step(const std::optional<QUrl>& url, int transfer_timeout_ms,
                                              int deadline_ms);
