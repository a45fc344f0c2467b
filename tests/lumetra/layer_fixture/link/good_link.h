#pragma once

// A link file that keeps the rule: core and link files, the shared GBK helpers, Qt Core and Qt
// Network.

#include "codec/good_core.h"
#include "gbk/gbk_text.h"
#include "link/other_link.h"

#include <QTcpSocket>
#include <QtNetwork/QHostAddress>
