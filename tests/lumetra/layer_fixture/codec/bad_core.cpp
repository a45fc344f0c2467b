// A core file that breaks the rule in every way a core file can.
#include "codec/good_core.h"
#include "desktop/gbk_text_entry.h"
#include "link/good_link.h"
#include "window/window_part.h"

#include <QColor>
#include <QTcpSocket>
#include <QWidget>
#include <QtWidgets/QLabel>
