// Feeds arbitrary bytes to the IR database reader, then writes what it read and reads that
// again. Besides crashes and sanitizer reports it checks what every caller relies on: no entry
// is all empty, and no field holds a zero byte or a line end (a LF at a character start). And
// a file reads the same whether its lines end in CR LF or in LF alone: the input with a CR put
// before every LF that has none gives the same entries.

#include "gbk/gbk_text.h"
#include "library/ir_database.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool holdsLineEnd(const QByteArray &field)
{
    for (qsizetype pos = 0; pos < field.size(); pos += gbk::characterSize(field, pos)) {
        if (field[pos] == '\n')
            return true;
    }
    return false;
}

void checkEntries(const QList<lumetra::IrCodeEntry> &entries)
{
    for (const lumetra::IrCodeEntry &entry : entries) {
        if (entry.keyName.isEmpty() && entry.irLength.isEmpty() && entry.irData.isEmpty())
            std::abort();
        for (const QByteArray *field : {&entry.keyName, &entry.irLength, &entry.irData}) {
            if (field->contains('\0') || holdsLineEnd(*field))
                std::abort();
        }
    }
}

// Every LF at a character start that has no CR character before it gets one.
QByteArray withCrLfEnds(const QByteArray &bytes)
{
    QByteArray result;
    bool afterCr = false;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const qsizetype size = gbk::characterSize(bytes, pos);
        if (bytes[pos] == '\n' && !afterCr)
            result += '\r';
        afterCr = bytes[pos] == '\r';
        result += bytes.mid(pos, size);
        pos += size;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<lumetra::IrCodeEntry> entries = lumetra::readIrDatabase(bytes);
    checkEntries(entries);
    if (lumetra::readIrDatabase(withCrLfEnds(bytes)) != entries)
        std::abort();
    const QByteArray written = lumetra::writeIrDatabase(entries);
    if (written.contains('\0'))
        std::abort();
    checkEntries(lumetra::readIrDatabase(written));
    return 0;
}
