#pragma once

// The host link's developer log, category lumetra.link. The status bar keeps to its fixed texts,
// so the reason behind a failed connect, send or ping (the system's errno text, a name that did
// not resolve) and the ping program standing in for the ICMP socket go here, at the info level:
// QT_LOGGING_RULES="lumetra.link.info=true" shows them. Files and settings log to lumetra.files
// and lumetra.settings (whole_file.h, saved_settings.h).

#include <QLoggingCategory>

namespace lumetra {

Q_DECLARE_LOGGING_CATEGORY(lcLink)

} // namespace lumetra
