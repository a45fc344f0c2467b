#pragma once

// The texts that several of the tool's message boxes share, spelled here once: the two titles,
// and what a save asks before replacing a file and says when it cannot write one.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace lumetra {

// 友情提示 tells what is missing before an action can start; 操作提示 asks about an action or
// reports how it went.
inline QString friendlyTitle()
{
    return QStringLiteral("友情提示");
}

inline QString operationTitle()
{
    return QStringLiteral("操作提示");
}

// The question before a save writes over the file at path, which it names without its folder.
inline QString replaceFileQuestion(const QString &path)
{
    return QStringLiteral("文件“%1”已存在，确定要替换吗？").arg(QFileInfo(path).fileName());
}

// A text shown in a narrow place: at most `characters` long, a cut-off one ending in "…".
inline QString cutWithEllipsis(const QString &text, qsizetype characters)
{
    return text.size() <= characters ? text : text.left(characters - 1) + QChar(0x2026);
}

// The message when the file at path cannot be written, named as the system writes paths.
inline QString cannotSaveText(const QString &path)
{
    return QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(path);
}

} // namespace lumetra
