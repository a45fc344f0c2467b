#pragma once

// The IPv4 address box: four number fields of 0 to 255 between dots, in one sunken frame.
//
// Typing goes as in the platform's own address control: three digits, or a dot (or a space)
// after digits, move on to the next field and select what it holds, and a dot or space typed
// in a field just entered that way, before anything is typed there, is ignored, so that
// "192.168.1.20" typed as one line gives that address whatever the fields held. Backspace and
// Left at the start of a field go back into the one before. A paste anywhere in the box (keys,
// context menu, middle button, drop) that reads as a dotted address fills all four fields, and
// any other paste changes nothing.

#include <QFrame>
#include <QString>

#include <array>

class QLineEdit;

namespace lumetra {

class Ipv4AddressEdit : public QFrame
{
    Q_OBJECT

public:
    explicit Ipv4AddressEdit(QWidget *parent = nullptr);

    // Dotted text of the four fields. An empty field counts as 0, and a box with all four
    // fields empty gives empty text.
    QString address() const;

    // Fills the fields from dotted text: the leading decimal digits of each dot-separated part,
    // at most 255; a part without digits leaves its field empty, parts after the fourth are
    // ignored. So empty text empties the box, and malformed text keeps what is readable.
    void setAddress(const QString &text);

    QLineEdit *field(int index) const { return m_fields[std::size_t(index)]; }

signals:
    // The text of a field changed, however: address() reads the box as it is now (one change
    // of several fields, as setAddress or a paste makes, may come as several signals).
    void addressChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int indexOf(const QObject *field) const;
    bool handleKey(int index, const QKeyEvent &key);
    void showContextMenu(int index, const QPoint &globalPos);
    bool paste(const QString &text);
    void placeFields();
    void moveToField(int index, bool jumped);
    void handleFieldEdited(int index);

    std::array<QLineEdit *, 4> m_fields{};
    // The field the caret has jumped into (after three digits or a dot) with nothing typed
    // there yet; -1 for none.
    int m_jumpedInto = -1;
};

} // namespace lumetra
