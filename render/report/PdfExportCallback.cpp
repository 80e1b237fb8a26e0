/*
 * Empty defaults, so that a listener overrides only the calls it cares about.
 */
#include "render/report/PdfExportCallback.h"

PdfExportCallback::~PdfExportCallback() = default;

void PdfExportCallback::on_progress(int32_t /*done*/, int32_t /*total*/) {}

void PdfExportCallback::on_writing(double /*share*/) {}

bool PdfExportCallback::is_cancelled() { return false; }
