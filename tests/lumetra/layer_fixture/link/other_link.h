#pragma once

// A link file that includes a core file.

#include "codec/other_core.h"
