/*
 * Builds the assistant's help: window title, heading, lines on what it does, a table of keys and a
 * list of right-click menus. The desktop help window turns these into the HTML that F1 shows.
 */
#include "window/help_text.h"

namespace cordanex {

desktop::HelpContent helpContent()
{
    desktop::HelpContent help;
    help.title = QStringLiteral("Cordanex 帮助");
    help.heading = QStringLiteral("Cordanex 中控命令助手");
    // Each entry is one line; when the help is drawn, the lines are joined with line breaks into
    // one paragraph.
    help.about = {
        QStringLiteral(
            "按表单（发送端口、波特率、数据位、HEX 或 ASCII 数据）写出串口或 RS485 的发送命令。"),
        QStringLiteral("检查数据并在输出框里说明问题；选 RS485 与 VANTREL 时写出继电器命令表。"),
        QStringLiteral("还能逐字节解析已写好的命令，并按表格一次生成一台设备的全部命令。"),
    };
    // Each pair is the key first, then what it does, so a screen reader hears the key before its
    // meaning; each pair becomes one table row.
    help.keys = {
        {QStringLiteral("F1"), QStringLiteral("打开本帮助")},
        {QStringLiteral("Esc"), QStringLiteral("关闭当前窗口")},
        {QStringLiteral("Tab / Shift+Tab"), QStringLiteral("在控件之间前后移动焦点")},
        {QStringLiteral("Enter"), QStringLiteral("数据输入框里：与点击《确定》相同")},
        {QStringLiteral("Shift+F10 或菜单键"),
         QStringLiteral("打开焦点所在控件的右键菜单（输出框、输入框、表格等）")},
        {QStringLiteral("Ctrl+E"),
         QStringLiteral("解析输出框里光标所在行或选中的命令（也在输出框的右键菜单里）")},
        {QStringLiteral("Ctrl+B"), QStringLiteral("批量生成窗口（也在输出框的右键菜单里）")},
        {QStringLiteral("Ctrl+Z"), QStringLiteral("输出框里：撤销，每次点击《确定》是一步")},
        {QStringLiteral("Ctrl+Shift+Z / Ctrl+Y"), QStringLiteral("输出框里：重做")},
        {QStringLiteral("Ctrl+C / Ctrl+V"),
         QStringLiteral("批量生成的表格里：复制选中的单元格 / 粘贴电子表格的行")},
        {QStringLiteral("Del"), QStringLiteral("批量生成的表格里：清除选中单元格的内容")},
        {QStringLiteral("Ctrl+-"), QStringLiteral("批量生成的表格里：删除选中的行")},
        {QStringLiteral("Alt+带下划线的字母"),
         QStringLiteral("按下窗口里对应的按钮（生成、复制全部、保存、套用到表单、关闭）")},
    };
    // Each entry becomes one bulleted item, naming a menu and what it holds.
    help.menus = {
        QStringLiteral("输出框：复制、粘贴等编辑命令，批量生成…，解析命令"),
        QStringLiteral("批量生成的表格：复制、粘贴、清除内容、删除行"),
    };
    return help;
}

} // namespace cordanex
