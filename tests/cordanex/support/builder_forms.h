#pragma once

// Small changes to a form that the builder and explainer tests make alike.

#include "builder/command_builder.h"

namespace forms {

inline cordanex::CommandForm made(int port, int baud, int format, cordanex::PayloadMode mode)
{
    cordanex::CommandForm form;
    form.portCode = port;
    form.baudCode = baud;
    form.formatCode = format;
    form.payloadMode = mode;
    return form;
}

// RS485 as the window forces it (38400, the first format entry), HEX, with the device (0
// VANTREL, 1 another device) and the device ID.
inline cordanex::CommandForm onRs485(int device, int deviceCode = 1)
{
    cordanex::CommandForm form = made(8, 6, 0, cordanex::PayloadMode::Hex);
    form.rs485Device = device;
    form.deviceCode = deviceCode;
    return form;
}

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
