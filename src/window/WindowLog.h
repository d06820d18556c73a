#pragma once

#include <QLoggingCategory>

// What the window did with what the desktop and the user asked, for scripts that drive it from
// outside and for bug reports; off by default (QT_LOGGING_RULES="clavorin.window.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
