#pragma once

// The names of the keys a batch learning goes through: read from the window's list, one name a
// line, and the lists of the usual keys of a device that fill it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace lumetra {

// The names in a list's text (GBK, line breaks CR LF or LF), each trimmed as 加入码库 trims the
// key-name box. A line that holds nothing once trimmed names no key and is left out; names may
// repeat, as in the library.
QList<QByteArray> keyNamesFromText(const QByteArray &listText);

// A device and the keys its remotes usually have, in the order a user goes through them.
struct KeyTemplate
{
    QString device;
    QStringList keys;
};

// 电视, 投影仪, 空调, 机顶盒, 功放.
const QList<KeyTemplate> &keyTemplates();

} // namespace lumetra
