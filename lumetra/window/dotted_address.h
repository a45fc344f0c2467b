#pragma once

// Reading a pasted text as a dotted IPv4 address, for the address box: what a user copies from
// a document, a mail or a terminal often carries spaces or a line break around the address.

#include <QStringView>

#include <array>
#include <optional>

namespace lumetra {

// The four numbers of a text that reads as a dotted address: four decimal numbers of 0 to 255,
// one to three digits each, joined by single dots, with spaces (ASCII or full-width) and at most
// one line break (LF, CR LF or CR) before or after them. Nothing for any other text.
std::optional<std::array<int, 4>> readPastedAddress(QStringView text);

} // namespace lumetra
