#pragma once

// Finding a key in the library by a part of its name.

#include <QByteArray>

namespace lumetra {

// Whether keyName holds searched (both GBK). ASCII letters match in either case; every other
// character, Chinese and full-width letters included, matches only itself. Both texts are
// scanned by characters, so a match never starts at the second byte of a two-byte character,
// which may look like an ASCII letter. An empty searched text is in every name.
bool keyNameContains(const QByteArray &keyName, const QByteArray &searched);

} // namespace lumetra
