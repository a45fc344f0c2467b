#pragma once

// What the tool keeps from one run to the next in its settings file: the host's address and
// port text and the window's size. The file is GBK INI text with the sections 主机IP地址 (key
// IP), 主机端口 (Port) and 启动窗口 (宽度, 高度); other lines of the file are left as they are.
// The tool tells the user nothing of a settings file it could not read or write; the developer
// log's lumetra.settings category does.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

namespace lumetra {

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

struct SavedSettings
{
    QByteArray address;  // dotted text, GBK
    QByteArray portText; // as typed, GBK
    int width = 0;       // client size; 0 when none is stored or it is not a number
    int height = 0;

    // Reads the four keys; a missing file, section or key leaves its value empty (0). False
    // when the file is missing or cannot be read.
    bool load(const QString &path);

    // Writes the four keys in one pass over the file, each size as decimal text. False when
    // the file could not be written; the old file then stays whole.
    bool save(const QString &path) const;

    // Writes the address and the port only, as the first start on a machine does.
    bool saveHost(const QString &path) const;
};

} // namespace lumetra
