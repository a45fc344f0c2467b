// Compares the receive box's text with a library entry the way the comparison window follows
// it, read in place, against the same text first converted to GBK and trimmed, as 加入码库
// takes it. The input is the box's text as UTF-8 (any text a host, a paste or the keyboard can
// put there), then, after a byte FF, the library entry's IR data as GBK bytes. Besides crashes
// and sanitizer reports it checks that the two agree:
// - on the code's length, both sides' flaws, the library's bytes and every count and position;
// - the kept start of the receive box's code is the converted code's start, as long as the
//   longer of the library's code and IrComparison::keptBytes, or all of it when shorter.

#include "gbk/gbk_text.h"
#include "library/ir_compare.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\xFF');
    const QString boxText = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QByteArray library = split < 0 ? QByteArray() : input.mid(split + 1);

    using lumetra::IrComparison;
    const IrComparison read = lumetra::compareReceiveBoxText(boxText, library);
    const IrComparison converted =
        lumetra::compareIrTexts(gbk::TrimSpaces(gbk::fromEditorText(boxText)), library);
    const qsizetype kept =
        qMin(converted.receivedLength, qMax(converted.library.size(), IrComparison::keptBytes));
    if (read.receivedLength != converted.receivedLength || read.received.size() != kept ||
        read.received != converted.received.left(kept) ||
        !(read.receivedFlaws == converted.receivedFlaws) || read.library != converted.library ||
        !(read.libraryFlaws == converted.libraryFlaws) || read.equalCount != converted.equalCount ||
        read.differingCount != converted.differingCount ||
        read.firstDifferences != converted.firstDifferences ||
        read.identical() != converted.identical() ||
        lumetra::classify(read) != lumetra::classify(converted)) {
        std::abort();
    }
    return 0;
}
