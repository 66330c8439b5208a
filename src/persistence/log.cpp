// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QFile>
#include <QTextStream>

#include "persistence/config_keys.h"
#include "persistence/log_text.h"

// Appends one escaped line per call to Vorlix.log in the current directory, opening the file anew
// each time.
void Vorlix2::write_log(QString level, QString message)
{
    QFile file(QStringLiteral("Vorlix.log"));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return; // the line is dropped; a log must never stop the program
    QTextStream out(&file);
    out << now.toString(config_date_time_format()) << " - [" << level << "] - " << log_escaped(message) << "\n";
}

void Vorlix2::report_failure(const QString &box_text, const QString &log_text, bool show_box)
{
    if (show_box)
        show_message_box(tr("错误"), box_text);
    // Runs whether or not a box is shown, and after show_message_box has returned.
    write_log(QStringLiteral("ERROR"), log_text);
}
