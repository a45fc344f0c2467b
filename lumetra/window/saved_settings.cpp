/*
 * Reads and writes the settings file's keys through the profile-file functions on whole contents.
 * load reads the file once and takes the four values from that one content. save and saveHost
 * first read what is on disk, then set each key in turn on that content and write the file once at
 * the end. A failed write is logged on lcSettings.
 */
#include "window/saved_settings.h"

#include "gbk/gbk_text.h"
#include "library/whole_file.h"
#include "link/integer_text.h"
#include "window/profile_file.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace lumetra {

Q_LOGGING_CATEGORY(lcSettings, "lumetra.settings", QtWarningMsg)

namespace {

// Names are kept as GBK bytes because the profile functions match sections and keys byte for byte,
// folding only ASCII letters.
const QByteArray addressSection = gbk::fromUnicode(QStringLiteral("主机IP地址"));
const QByteArray addressKey = "IP";
const QByteArray portSection = gbk::fromUnicode(QStringLiteral("主机端口"));
const QByteArray portKey = "Port";
const QByteArray windowSection = gbk::fromUnicode(QStringLiteral("启动窗口"));
const QByteArray widthKey = gbk::fromUnicode(QStringLiteral("宽度"));
const QByteArray heightKey = gbk::fromUnicode(QStringLiteral("高度"));

// The file's content, empty for a file that does not exist yet; nothing for a file that exists
// but cannot be read, which must not be replaced by the keys alone.
std::optional<QByteArray> currentContent(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSettings, "settings file %s left as it is: cannot read it (%s)",
                  qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

// The write's own reason is on lumetra.files.
bool written(bool ok, const QString &path)
{
    if (!ok)
        qCWarning(lcSettings, "settings not saved to %s", qUtf8Printable(path));
    return ok;
}

QByteArray withHost(QByteArray content, const SavedSettings &settings)
{
    content = withProfileValue(content, addressSection, addressKey, settings.address);
    return withProfileValue(content, portSection, portKey, settings.portText);
}

} // namespace

bool SavedSettings::load(const QString &path)
{
    const QFileInfo file(path);
    const QByteArray content = readWholeFile(path);
    address = profileValue(content, addressSection, addressKey);
    portText = profileValue(content, portSection, portKey);
    width = textToInteger(profileValue(content, windowSection, widthKey));
    height = textToInteger(profileValue(content, windowSection, heightKey));
    // The result comes from the file's state, not from the values read. An existing, readable file
    // with none of the keys still gives true.
    return file.isFile() && file.isReadable();
}

bool SavedSettings::save(const QString &path) const
{
    const std::optional<QByteArray> current = currentContent(path);
    // An existing file that cannot be read is not replaced, so its other lines are not lost to a
    // file holding only these keys.
    if (!current)
        return written(false, path);
    QByteArray content = withHost(*current, *this);
    // Sizes go in as decimal text, so a width of 476 is stored as "476".
    content = withProfileValue(content, windowSection, widthKey, QByteArray::number(width));
    content = withProfileValue(content, windowSection, heightKey, QByteArray::number(height));
    return written(writeWholeFile(path, content), path);
}

bool SavedSettings::saveHost(const QString &path) const
{
    const std::optional<QByteArray> current = currentContent(path);
    // The && skips the write when the current content could not be read.
    return written(current && writeWholeFile(path, withHost(*current, *this)), path);
}

} // namespace lumetra
