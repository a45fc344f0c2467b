/*
 * Writes, finds and sets aside recovery files in one folder. writeRecoveryFile names the file by
 * its time, and freePath picks a name no file has yet. waitingRecoveryFile relies on those names
 * sorting by time to return the newest. setRecoveryFileAside moves an offered file into the
 * subfolder offered, which the search never sees because entryList lists the folder itself only.
 */
#include "library/recovery_files.h"

#include "library/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace lumetra {

namespace {

Q_LOGGING_CATEGORY(lcRecovery, "lumetra.library.recovery")

const QString kPrefix = QStringLiteral("recovery-");
const QString kSuffix = QStringLiteral(".ir");
const QString kOfferedFolder = QStringLiteral("offered");

// A name in the folder that no file has yet: the base name, else the base name with -2, -3, ...
QString freePath(const QDir &folder, const QString &baseName)
{
    QString path = folder.filePath(baseName + kSuffix);
    // E.g. with name.ir taken the next tries are name-2.ir, then name-3.ir, until one is free.
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = folder.filePath(baseName + QLatin1Char('-') + QString::number(number) + kSuffix);
    return path;
}

} // namespace

QString recoveryFileName(const QDateTime &time)
{
    return kPrefix + time.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + kSuffix;
}

QString writeRecoveryFile(const QString &folder, const QDateTime &time, const QByteArray &bytes)
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        qCWarning(lcRecovery) << "no folder for the recovery file:" << folder;
        return {};
    }
    const QString name = recoveryFileName(time);
    // The suffix is chopped so that freePath can put its number before it.
    const QString path = freePath(QDir(folder), name.chopped(kSuffix.size()));
    if (!writeWholeFile(path, bytes)) {
        qCWarning(lcRecovery) << "the recovery file could not be written:" << path;
        return {};
    }
    qCInfo(lcRecovery) << "unsaved library written to" << path;
    return path;
}

QString waitingRecoveryFile(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QStringList names = QDir(folder).entryList({kPrefix + QLatin1Char('*') + kSuffix},
                                                     QDir::Files, QDir::Name | QDir::Reversed);
    return names.isEmpty() ? QString() : QDir(folder).filePath(names.first());
}

QString setRecoveryFileAside(const QString &path)
{
    const QFileInfo file(path);
    QDir offered = file.dir();
    if (!offered.mkpath(kOfferedFolder) || !offered.cd(kOfferedFolder)) {
        qCWarning(lcRecovery) << "cannot make the folder for offered recovery files in"
                              << file.absolutePath();
        // On failure the old path is given back, so the file stays where waitingRecoveryFile will
        // offer it again.
        return path;
    }
    // completeBaseName keeps all before the last dot, so the time and any number stay in the moved
    // name; a name already offered gets a further number.
    const QString target = freePath(offered, file.completeBaseName());
    if (!QFile::rename(path, target)) {
        qCWarning(lcRecovery) << "cannot move" << path << "to" << target;
        return path;
    }
    return target;
}

QString recoveryOfferText(const QString &path)
{
    return QStringLiteral("上次程序结束时码库尚未保存，已存入恢复文件：\n%1\n现在打开吗？"
                          "以后也可以用“打开”找到这个文件。")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace lumetra
