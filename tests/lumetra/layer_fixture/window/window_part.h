#pragma once

// A window file: its includes are not the rule's concern.

#include "link/good_link.h"

#include <QWidget>
