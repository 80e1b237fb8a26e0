#pragma once
// Path as a Qt meta type, for queued signals and QVariant; only code that
// hands paths to Qt includes this.

#include <QMetaType>

#include "base/core/Path.h"

Q_DECLARE_METATYPE(Path)
