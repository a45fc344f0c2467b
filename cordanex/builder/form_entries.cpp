/*
 * Builds the fixed texts of the form's four lists, each once as a function-local static on its
 * first call, handed out by const reference so that every caller shares the same list. The window
 * stores each entry's position as its data, so inserting or reordering entries changes the codes
 * read back into a command.
 */
#include "builder/form_entries.h"

namespace cordanex {

const QStringList &sendPortEntries()
{
    // RS485 must stay at position 8, the window's rs485Position: picking it fixes the baud and
    // format lists.
    static const QStringList entries = {
        QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
        QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"),
        QStringLiteral("COM7"), QStringLiteral("COM8"), QStringLiteral("RS485")};
    return entries;
}

const QStringList &baudEntries()
{
    // 38400 at position 6 is what the RS485 rule selects (baud38400Position); 9600 at position 3
    // is the window's default.
    static const QStringList entries = {
        QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
        QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
        QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
    return entries;
}

const QStringList &dataFormatEntries()
{
    // Position 0 is the format the RS485 rule forces; only an entry's position reaches the
    // command, never its words.
    static const QStringList entries = {QStringLiteral("字长8位,1位停止位,无奇偶校验"),
                                        QStringLiteral("字长8位,2位停止位,无奇偶校验"),
                                        QStringLiteral("字长8位,2位停止位,奇校验"),
                                        QStringLiteral("字长7位,2位停止位,奇校验"),
                                        QStringLiteral("字长6位,2位停止位,奇校验"),
                                        QStringLiteral("字长5位,2位停止位,奇校验"),
                                        QStringLiteral("字长8位,2位停止位,偶校验"),
                                        QStringLiteral("字长7位,2位停止位,偶校验"),
                                        QStringLiteral("字长6位,2位停止位,偶校验"),
                                        QStringLiteral("字长5位,2位停止位,偶校验"),
                                        QStringLiteral("字长8位,1位停止位,偶校验"),
                                        QStringLiteral("字长7位,1位停止位,偶校验"),
                                        QStringLiteral("字长6位,1位停止位,偶校验"),
                                        QStringLiteral("字长5位,1位停止位,偶校验"),
                                        QStringLiteral("字长8位,2位停止位,标志1校验"),
                                        QStringLiteral("字长7位,2位停止位,标志1校验"),
                                        QStringLiteral("字长6位,2位停止位,标志1校验"),
                                        QStringLiteral("字长5位,2位停止位,标志1校验"),
                                        QStringLiteral("字长8位,2位停止位,空白0校验"),
                                        QStringLiteral("字长7位,2位停止位,空白0校验"),
                                        QStringLiteral("字长6位,2位停止位,空白0校验"),
                                        QStringLiteral("字长5位,2位停止位,空白0校验")};
    return entries;
}

const QStringList &rs485DeviceEntries()
{
    // VANTREL at position 0 is vantrelPosition: choosing it enables the device-ID list and
    // disables the input box.
    static const QStringList entries = {QStringLiteral("VANTREL"), QStringLiteral("其它设备")};
    return entries;
}

} // namespace cordanex
