#pragma once

// The window that shows how the receive box's code compares with a library row's: a verdict in
// words, the figures, what the hex conversion did to either text, and both codes one above the
// other in spaced hex with the differing pairs marked; or that the row it compared is gone.

#include "library/ir_compare.h"

#include <QDialog>
#include <QPointer>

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
    static constexpr int shownBytes = int(IrComparison::keptBytes);

    explicit CompareDialog(QWidget *parent = nullptr);

    // Fills the window from the comparison of the receive box with the row named keyName (GBK).
    void setComparison(const IrComparison &comparison, const QByteArray &keyName);
    // Says that the row compared was deleted or the list replaced.
    void showRowGone();
    // The control the window is about, which its first place keeps clear of where it can.
    void keepClearOf(const QWidget *control) { m_keepClear = control; }

signals:
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void fillCodes(const IrComparison &comparison);

    // What the codes view shows, so that a comparison that changes only beyond it (a flood
    // going on) leaves the view as it is.
    struct ShownCodes
    {
        QByteArray received;
        QByteArray library;
        bool cut = false;
        bool operator==(const ShownCodes &) const = default;
    };
    ShownCodes m_shownCodes;

    QLabel *m_verdict = nullptr;
    QLabel *m_figures = nullptr;
    QLabel *m_warnings = nullptr;
    QTextEdit *m_codes = nullptr;
    bool m_placed = false;
    QPointer<const QWidget> m_keepClear;
};

} // namespace lumetra
