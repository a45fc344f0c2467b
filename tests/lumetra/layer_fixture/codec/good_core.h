#pragma once

// A core file that keeps the rule: core files, the shared GBK helpers, Qt Core and the standard
// library.

#include "codec/other_core.h"
#include "gbk/gbk_text.h"

#include <QString>
#include <QtCore/QByteArray>
#include <vector>
