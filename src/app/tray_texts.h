#pragma once

#include <QString>

// The tray icon's tooltip: "Vorlix" on the first line, the lead text and the
// time left in whole days and hours on the second, e.g. "Vorlix\n距会考还剩：40天4时".
QString tray_tooltip_text(const QString &title, const QString &lead, qint64 remaining_seconds, const QString &day_unit,
                          const QString &hour_unit);
