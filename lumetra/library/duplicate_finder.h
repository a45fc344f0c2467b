#pragma once

// 查找重复: the rows of a library that one would not want twice. The same code under different
// names is usually a key learned again and named anew, or a capture that went into the wrong
// row; a name used twice leaves the central-control programming guessing which code it means.

#include "library/ir_database.h"

#include <QByteArray>
#include <QList>

namespace lumetra {

struct DuplicateGroup
{
    enum class Kind {
        SameCode, // identical IR data under at least two different names
        SameName, // one key name on several rows
    };

    Kind kind = Kind::SameCode;
    // SameName: the name the rows share (GBK).
    QByteArray keyName;
    // In row order, at least two.
    QList<int> rows;

    bool operator==(const DuplicateGroup &) const = default;
};

// Every SameCode group, then every SameName group, each kind in the order of its groups' first
// rows; a row may stand in one group of each kind. The IR data is compared as the comparison
// reads it (HexTextToBytes: letter case does not matter), and rows without a code are left out
// of SameCode groups. Key names are compared as GBK bytes, exactly: another letter case or a
// space is another name; rows without a name form a group like any name.
QList<DuplicateGroup> findDuplicates(const QList<IrCodeEntry> &entries);

} // namespace lumetra
