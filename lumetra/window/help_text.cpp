/*
 * Builds the content the F1 help window shows: a title and heading, three lines on what the tool
 * does, key-and-effect pairs, and the commands each right-click menu holds. Every text is a fixed
 * string and nothing is read from state, so each call returns the same content.
 */
#include "window/help_text.h"

namespace lumetra {

desktop::HelpContent helpContent()
{
    desktop::HelpContent help;
    help.title = QStringLiteral("Lumetra 帮助");
    help.heading = QStringLiteral("Lumetra 红外学习工具");
    help.about = {
        QStringLiteral(
            "通过 TCP 连接主机，让主机进入学习状态，把学到的红外码以十六进制显示在接收框里。"),
        QStringLiteral(
            "把红外码按按键名称存入码库（.ir 文件），可以打开、保存、比较、查找和撤销。"),
        QStringLiteral("从 IR1 到 IR8 任一路试发红外码，并把对应的中控码复制到剪贴板。"),
    };
    // Each pair is the key text, then its effect; one entry covers a key that means different
    // things in different windows.
    help.keys = {
        {QStringLiteral("F1"), QStringLiteral("打开本帮助")},
        {QStringLiteral("Esc"),
         QStringLiteral(
             "关闭当前窗口（码库有未保存的修改时主窗口先询问）；查找框打开时先关闭查找框")},
        {QStringLiteral("Tab / Shift+Tab"), QStringLiteral("在控件之间前后移动焦点")},
        {QStringLiteral("Shift+F10 或菜单键"),
         QStringLiteral("打开焦点所在控件的右键菜单（接收框、发送框、码库列表、输入框等）")},
        {QStringLiteral("F12"), QStringLiteral("通讯记录窗口（也在状态栏的右键菜单里）")},
        {QStringLiteral("Ctrl+L"), QStringLiteral("批量学习窗口（也在码库列表的右键菜单里）")},
        {QStringLiteral("Ctrl+I"),
         QStringLiteral("在码库中查找接收框里的红外码（也在接收框的右键菜单里）")},
        {QStringLiteral("Ctrl+F"), QStringLiteral("码库列表里：查找按键；通讯记录里：查找记录")},
        {QStringLiteral("F3 / Shift+F3"),
         QStringLiteral("查找下一个 / 上一个（码库的查找框只有 F3 和回车，找下一个）")},
        {QStringLiteral("Enter / Shift+Enter"),
         QStringLiteral("查找框里：找下一个 / 上一个；结果窗口里：选中该行；批量学习里：加入")},
        {QStringLiteral("Ctrl+Z"),
         QStringLiteral("撤销码库的上一步（在码库列表和码库的按钮上，或列表的右键菜单）")},
        {QStringLiteral("Ctrl+Shift+Z / Ctrl+Y"), QStringLiteral("重做码库的下一步")},
        {QStringLiteral("Ctrl+P"), QStringLiteral("通讯记录里：暂停显示新记录，再按继续")},
        {QStringLiteral("F5"), QStringLiteral("在码库中查找、查找重复的结果窗口里：重新查找")},
        {QStringLiteral("Alt+带下划线的字母"),
         QStringLiteral("按下窗口里对应的按钮或复选框（通讯记录、批量学习、结果窗口等）")},
    };
    // One line per right-click menu: the control that owns it, then its commands.
    help.menus = {
        QStringLiteral(
            "码库列表：撤销、重做、与接收框比较、查找按键、批量学习…、查找重复、最近打开"),
        QStringLiteral("接收框：复制、粘贴等编辑命令，在码库中查找"),
        QStringLiteral("状态栏：通讯记录…"),
    };
    return help;
}

} // namespace lumetra
