#pragma once

// The host link's developer log. The status bar keeps to its fixed texts, so what lies behind
// a failure (an errno, the ping program that stood in for the ICMP socket) goes here instead.

#include <QLoggingCategory>

namespace lumetra {

Q_DECLARE_LOGGING_CATEGORY(lcLink)

} // namespace lumetra
