/*
 * Turns the window's key list text into names, and keeps the built-in key lists of five devices,
 * two of which end with the digit keys 0 to 9.
 */
#include "link/key_name_list.h"

#include "gbk/gbk_text.h"

namespace lumetra {

namespace {

// The digit captions 0 to 9 as text, appended after the television and set-top box keys.
QStringList digitKeys()
{
    QStringList digits;
    for (int digit = 0; digit <= 9; ++digit)
        digits.append(QString::number(digit));
    return digits;
}

} // namespace

QList<QByteArray> keyNamesFromText(const QByteArray &listText)
{
    QList<QByteArray> names;
    // Each line is a copy, so chopping its CR leaves listText untouched; only a CR at the very end
    // is removed, and one elsewhere stays part of the name. A text ending in LF yields an empty
    // last line, which the empty check drops.
    for (QByteArray line : listText.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray name = gbk::TrimSpaces(line);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

const QList<KeyTemplate> &keyTemplates()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The lists that append digitKeys() name QStringList explicitly, because a braced list
    // cannot stand on the left of +.
    static const QList<KeyTemplate> templates{
        {QStringLiteral("电视"),
         QStringList{QStringLiteral("电源"), QStringLiteral("信号源"), QStringLiteral("音量+"),
                     QStringLiteral("音量-"), QStringLiteral("静音"), QStringLiteral("频道+"),
                     QStringLiteral("频道-"), QStringLiteral("上"), QStringLiteral("下"),
                     QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("确定"),
                     QStringLiteral("返回"), QStringLiteral("菜单"), QStringLiteral("主页")} +
             digitKeys()},
        {QStringLiteral("投影仪"),
         {QStringLiteral("开机"), QStringLiteral("关机"), QStringLiteral("信号源"),
          QStringLiteral("上"), QStringLiteral("下"), QStringLiteral("左"), QStringLiteral("右"),
          QStringLiteral("确定"), QStringLiteral("菜单"), QStringLiteral("返回"),
          QStringLiteral("音量+"), QStringLiteral("音量-"), QStringLiteral("静音"),
          QStringLiteral("黑屏"), QStringLiteral("梯形校正")}},
        {QStringLiteral("空调"),
         {QStringLiteral("开"), QStringLiteral("关"), QStringLiteral("制冷"),
          QStringLiteral("制热"), QStringLiteral("温度+"), QStringLiteral("温度-"),
          QStringLiteral("风速"), QStringLiteral("模式")}},
        {QStringLiteral("机顶盒"),
         QStringList{QStringLiteral("电源"), QStringLiteral("频道+"), QStringLiteral("频道-"),
                     QStringLiteral("音量+"), QStringLiteral("音量-"), QStringLiteral("静音"),
                     QStringLiteral("上"), QStringLiteral("下"), QStringLiteral("左"),
                     QStringLiteral("右"), QStringLiteral("确定"), QStringLiteral("返回"),
                     QStringLiteral("菜单"), QStringLiteral("主页"), QStringLiteral("节目指南")} +
             digitKeys()},
        {QStringLiteral("功放"),
         {QStringLiteral("电源"), QStringLiteral("信号源"), QStringLiteral("音量+"),
          QStringLiteral("音量-"), QStringLiteral("静音"), QStringLiteral("低音+"),
          QStringLiteral("低音-"), QStringLiteral("高音+"), QStringLiteral("高音-"),
          QStringLiteral("声音模式")}},
    };
    return templates;
}

} // namespace lumetra
