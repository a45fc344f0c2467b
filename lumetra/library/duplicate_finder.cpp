#include "library/duplicate_finder.h"

#include "codec/hex_text.h"

#include <algorithm>

namespace lumetra {

namespace {

// The rows of each key, in row order, for the keys that have more than one; the groups in the
// order of their first rows. The rows are sorted by their keys, which brings equal keys
// together without a hash table of lists, one per key.
QList<QList<int>> rowsSharingKey(const QList<QByteArray> &keys, const QList<bool> &counted)
{
    std::vector<int> order;
    order.reserve(std::size_t(keys.size()));
    for (int row = 0; row < keys.size(); ++row) {
        if (counted.at(row))
            order.push_back(row);
    }
    // Stable: the rows of one key stay in row order.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys.at(a) < keys.at(b); });
    QList<QList<int>> groups;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t end = first + 1;
        while (end < order.size() && keys.at(order[end]) == keys.at(order[first]))
            ++end;
        if (end - first > 1)
            groups.append(
                QList<int>(order.begin() + qsizetype(first), order.begin() + qsizetype(end)));
        first = end;
    }
    std::sort(groups.begin(), groups.end(),
              [](const QList<int> &a, const QList<int> &b) { return a.first() < b.first(); });
    return groups;
}

} // namespace

QList<DuplicateGroup> findDuplicates(const QList<IrCodeEntry> &entries)
{
    QList<QByteArray> codes;
    QList<QByteArray> names;
    QList<bool> hasCode;
    codes.reserve(entries.size());
    names.reserve(entries.size());
    hasCode.reserve(entries.size());
    for (const IrCodeEntry &entry : entries) {
        codes.append(HexTextToBytes(entry.irData));
        hasCode.append(!codes.constLast().isEmpty());
        names.append(entry.keyName);
    }

    QList<DuplicateGroup> groups;
    for (const QList<int> &rows : rowsSharingKey(codes, hasCode)) {
        // The same name on every row is a row kept twice: its name group says so.
        const bool differentNames = std::any_of(rows.begin(), rows.end(), [&](int row) {
            return names.at(row) != names.at(rows.first());
        });
        if (differentNames)
            groups.append({DuplicateGroup::Kind::SameCode, {}, rows});
    }
    const QList<bool> everyRow(entries.size(), true);
    for (const QList<int> &rows : rowsSharingKey(names, everyRow))
        groups.append({DuplicateGroup::Kind::SameName, names.at(rows.first()), rows});
    return groups;
}

} // namespace lumetra
