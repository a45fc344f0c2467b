#pragma once

// Small changes to a form that the builder and explainer tests make alike.

#include "builder/command_builder.h"

namespace forms {

inline cordanex::CommandForm withLineBreak(cordanex::CommandForm form)
{
    form.addLineBreak = true;
    return form;
}

inline cordanex::CommandForm escaped(cordanex::CommandForm form)
{
    form.escapedOutput = true;
    return form;
}

} // namespace forms
