#pragma once

// The design names of the main window's controls, set as their object names. The window, the
// tests, the benchmarks and the probes find a control by these names only.

#include <QString>

#include <array>

namespace lumetra::control {

// Connection group
inline const QString connectionGroup = QStringLiteral("分组框1");
inline const QString addressLabel = QStringLiteral("透明标签1");
inline const QString addressBox = QStringLiteral("IP编辑框1");
inline const QString portLabel = QStringLiteral("透明标签2");
inline const QString portBox = QStringLiteral("主机端口");
inline const QString connectButton = QStringLiteral("连接主机");

// Library file group, key name and library list
inline const QString libraryFileGroup = QStringLiteral("分组框3");
inline const QString openButton = QStringLiteral("按钮15");
inline const QString saveButton = QStringLiteral("按钮16");
inline const QString keyNameLabel = QStringLiteral("透明标签4");
inline const QString keyNameBox = QStringLiteral("编辑框3");
inline const QString renameKeyButton = QStringLiteral("按钮13");
inline const QString deleteButton = QStringLiteral("按钮14");
inline const QString libraryList = QStringLiteral("超级列表框1");

// Learning group
inline const QString learningGroup = QStringLiteral("分组框2");
inline const QString learnStartButton = QStringLiteral("按钮2");
inline const QString learnStopButton = QStringLiteral("按钮3");
inline const QString clearReceiveButton = QStringLiteral("按钮5");
inline const QString addToLibraryButton = QStringLiteral("按钮4");
inline const QString replaceSelectedButton = QStringLiteral("按钮17");
inline const QString receiveBox = QStringLiteral("编辑框1");
inline const QString rule = QStringLiteral("透明标签3");
inline const QString sendTestLabel = QStringLiteral("透明标签6");
// IR1 to IR8, in channel order.
inline const std::array<QString, 8> channelButtons = {
    QStringLiteral("按钮1"),  QStringLiteral("按钮6"),  QStringLiteral("按钮7"),
    QStringLiteral("按钮8"),  QStringLiteral("按钮9"),  QStringLiteral("按钮10"),
    QStringLiteral("按钮11"), QStringLiteral("按钮12"),
};
inline const QString sendBox = QStringLiteral("编辑框2");

// Below the groups
inline const QString hintLabel = QStringLiteral("透明标签5");
inline const QString copyCodeBox = QStringLiteral("选择框1");
inline const QString statusBar = QStringLiteral("状态条1");
inline const QString statusPart0 = QStringLiteral("statusPart0");
inline const QString statusPart1 = QStringLiteral("statusPart1");

} // namespace lumetra::control
