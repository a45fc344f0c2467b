#pragma once

// The entries of the form's lists, in list order: an entry's position is its code in the
// command (port, baud and format codes). The window fills its lists from them, and the command
// explainer names a code by the words of its entry.

#include <QStringList>

namespace cordanex {

const QStringList &sendPortEntries();    // COM1 to COM8, RS485
const QStringList &baudEntries();        // 1200 to 115200 bit/s
const QStringList &dataFormatEntries();  // data bits, stop bits and parity, in words
const QStringList &rs485DeviceEntries(); // VANTREL, other device

} // namespace cordanex
