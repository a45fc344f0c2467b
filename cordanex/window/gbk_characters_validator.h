#pragma once

#include <QValidator>

namespace cordanex {

// Keeps a box to GBK like every box of the assistant, a character without a GBK form being
// dropped as it is typed or pasted, but keeps its line breaks: the explain dialog's line
// explains a selection of several lines as it is, and a table cell keeps what a spreadsheet
// cell held.
class GbkCharactersValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
};

} // namespace cordanex
