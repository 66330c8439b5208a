#include "app/vorlix2.h"

#include <QFile>
#include <QTextStream>

#include "persistence/log_text.h"

void Vorlix2::write_log(QString level, QString message)
{
    QFile file(QStringLiteral("Vorlix.log"));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return; // the line is dropped; a log must never stop the program
    QTextStream out(&file);
    out << now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << " - [" << level << "] - " << log_escaped(message)
        << "\n";
}
