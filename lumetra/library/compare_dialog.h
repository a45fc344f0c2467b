#pragma once

// The window that shows how the receive box's code compares with a library row's: a verdict in
// words, the figures, what the hex conversion did to either text, and both codes one above the
// other in spaced hex with the differing pairs marked.

#include "library/ir_compare.h"

#include <QDialog>

class QLabel;
class QTextEdit;

namespace lumetra {

class CompareDialog : public QDialog
{
    Q_OBJECT

public:
    // Object names, for tests and the accessibility tree.
    static inline const QString objectNameOfDialog = QStringLiteral("compareDialog");
    static inline const QString verdictName = QStringLiteral("compareVerdict");
    static inline const QString figuresName = QStringLiteral("compareFigures");
    static inline const QString warningsName = QStringLiteral("compareWarnings");
    static inline const QString codesName = QStringLiteral("compareCodes");

    // Bytes per row of the codes view, and how many bytes of each code it shows: learned codes
    // are a few hundred bytes, and a receive box flooded with megabytes would take the view
    // seconds to lay out.
    static constexpr int bytesPerRow = 16;
    static constexpr int shownBytes = 2048;

    explicit CompareDialog(QWidget *parent = nullptr);

    // Fills the window from the comparison of the receive box with the row named keyName (GBK).
    void setComparison(const IrComparison &comparison, const QByteArray &keyName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillCodes(const IrComparison &comparison);

    QLabel *m_verdict = nullptr;
    QLabel *m_figures = nullptr;
    QLabel *m_warnings = nullptr;
    QTextEdit *m_codes = nullptr;
    bool m_placed = false;
};

} // namespace lumetra
