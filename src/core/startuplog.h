// What start-up tells about itself on request: QT_LOGGING_RULES="orvix.startup.info=true".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)
