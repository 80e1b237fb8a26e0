#pragma once
// The library browser's icon resources (":/icons/..."), compiled into the
// static desktop library; registers them once, on any call.

void init_library_icon_resources();
