// A link file that breaks the rule in every way a link file can.
#include "link/good_link.h"
#include "support/host_window_fixture.h"
#include "window/window_part.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QTcpSocket>
