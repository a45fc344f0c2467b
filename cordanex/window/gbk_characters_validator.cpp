/*
 * Drops every character without a GBK form from the whole input and always reports it acceptable.
 */
#include "window/gbk_characters_validator.h"

#include "gbk/gbk_text.h"

namespace cordanex {

QValidator::State GbkCharactersValidator::validate(QString &input, int &position) const
{
    const QString kept = gbk::keepGbkCharacters(input);
    if (kept.size() != input.size()) {
        // The caret goes to the count of kept characters before it: position 3 with one dropped
        // character before it becomes 2.
        position = int(gbk::keepGbkCharacters(input.left(position)).size());
        input = kept;
    }
    return Acceptable;
}

} // namespace cordanex
