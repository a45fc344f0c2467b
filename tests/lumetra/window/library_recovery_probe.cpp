// Stands in for the lumetra program in the recovery tests: the real main window with the same
// signal and recovery handling as the program (installLibraryRecovery), its settings file and
// recovery folder where the test says, and its dialogs answered from the command line. Adds the
// rows given through the receive box, the key-name box and 加入码库, prints "ready" once the
// event loop runs, and when the loop has ended prints every question it was asked and the rows.
//
//   library_recovery_probe <settings file> <recovery folder> <answer> [name=code ...]
//
// <answer> is the index of the button every question is answered with (-1: its escape button).

#include "gbk/gbk_text.h"
#include "library/library_panel.h"
#include "link/pinger.h"
#include "link/receive_view.h"
#include "support/scripted_dialogs.h"
#include "window/control_names.h"
#include "window/library_recovery.h"
#include "window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

class SilentPinger final : public lumetra::Pinger
{
public:
    int ping(const QString &, int) override { return -1; }
};

// One line a field, tab-separated; a line break inside a field is written as \n.
void printLine(const QStringList &fields)
{
    QString line = fields.join(QLatin1Char('\t'));
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("%s\n", line.toUtf8().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4)
        return 2;

    auto dialogs = std::make_shared<lumetra::test::ScriptedDialogs>();
    const int answer = arguments.at(3).toInt();
    lumetra::WindowServices services;
    services.settingsPath = arguments.at(1);
    services.recoveryFolder = arguments.at(2);
    services.pinger = std::make_shared<SilentPinger>();
    services.dialogs = dialogs;
    lumetra::MainWindow window(services);
    lumetra::installLibraryRecovery(window);
    for (int i = 0; i < 8; ++i)
        dialogs->choices.push_back(answer);

    for (const QString &row : arguments.mid(4)) {
        window.findChild<lumetra::ReceiveView *>(lumetra::control::receiveBox)
            ->setPlainText(row.section(QLatin1Char('='), 1));
        window.findChild<QLineEdit *>(lumetra::control::keyNameBox)
            ->setText(row.section(QLatin1Char('='), 0, 0));
        window.findChild<QAbstractButton *>(lumetra::control::addToLibraryButton)->click();
    }
    // Queued after the offer that installLibraryRecovery queued, so it comes once that is done.
    QTimer::singleShot(0, &app, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    const int status = app.exec();

    for (const lumetra::test::ScriptedDialogs::Message &message : dialogs->messages)
        printLine({QStringLiteral("asked"), message.text, message.choices.join(QLatin1Char('|'))});
    const lumetra::LibraryPanel *panel = window.libraryPanel();
    for (const lumetra::IrCodeEntry &entry : panel->entries()) {
        printLine({QStringLiteral("row"), gbk::toUnicode(entry.keyName),
                   gbk::toUnicode(entry.irLength), gbk::toUnicode(entry.irData)});
    }
    return status;
}
