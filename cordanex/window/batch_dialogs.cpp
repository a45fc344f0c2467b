/*
 * Gives the 批量生成 window its desktop dialogs. There is a Qt save dialog for the CSV file that
 * leaves the question of replacing a file to the caller, and there are OK/Cancel and warning boxes
 * titled 批量生成. makeDesktopBatchDialogs hands out a new instance in a shared pointer.
 */
#include "window/batch_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace cordanex {

namespace {

const QString kTitle = QStringLiteral("批量生成");

class DesktopBatchDialogs final : public BatchDialogs
{
public:
    std::optional<QString> chooseCsvFile(QWidget *parent, const QString &suggestedPath) override
    {
        // The window asks about a file that exists itself, after adding the suffix.
        const QString path = QFileDialog::getSaveFileName(
            parent, QStringLiteral("保存"), suggestedPath, QStringLiteral("CSV文件 (*.csv)"),
            nullptr, QFileDialog::DontConfirmOverwrite);
        // A cancelled dialog returns an empty path, which becomes nothing.
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    bool confirm(QWidget *parent, const QString &question) override
    {
        // Anything but OK, including closing the box, counts as a no.
        return QMessageBox::question(parent, kTitle, question,
                                     QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Ok) == QMessageBox::Ok;
    }

    void warn(QWidget *parent, const QString &message) override
    {
        QMessageBox::warning(parent, kTitle, message);
    }
};

} // namespace

std::shared_ptr<BatchDialogs> makeDesktopBatchDialogs()
{
    return std::make_shared<DesktopBatchDialogs>();
}

} // namespace cordanex
