/*
 * Defines lumetra.link, whose debug and info messages stay off unless a rule enables them.
 */
#include "link/link_log.h"

namespace lumetra {

Q_LOGGING_CATEGORY(lcLink, "lumetra.link", QtWarningMsg)

} // namespace lumetra
