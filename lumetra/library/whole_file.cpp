#include "library/whole_file.h"

#include <QFile>
#include <QSaveFile>

namespace lumetra {

Q_LOGGING_CATEGORY(lcFiles, "lumetra.files", QtWarningMsg)

namespace {

bool failed(const QString &path, const char *step, const QFileDevice &file)
{
    qCWarning(lcFiles, "%s %s: %s", step, qUtf8Printable(path), qUtf8Printable(file.errorString()));
    return false;
}

} // namespace

QByteArray readWholeFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    // A file that is not there yet (the settings file at the first start) is no failure.
    if (!file.exists()) {
        qCDebug(lcFiles, "no file %s", qUtf8Printable(path));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        failed(path, "cannot open", file);
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failed(path, "cannot read", file);
    return bytes;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(path, "cannot open for writing", file);
    // The bytes go out at the flush; a failure there (disk full) sets the device's error but
    // does not stop commit() from putting the short file in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        failed(path, "cannot write", file);
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return failed(path, "cannot put in place", file);
    return true;
}

} // namespace lumetra
