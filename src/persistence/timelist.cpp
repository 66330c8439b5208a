#include "app/vorlix2.h"

#include <QFile>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>

#include "persistence/timelist_text.h"

void Vorlix2::read_timelist()
{
    if (!QFile::exists(QStringLiteral("timelist"))) {
        write_timelist();
        return;
    }
    QFile file(QStringLiteral("timelist"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const int code = file.error();
        QMessageBox::critical(nullptr, tr("错误"), tr("时间列表读取失败<br>错误代码：") + QString::number(code),
                              QMessageBox::Ok, QMessageBox::NoButton);
        write_log(QStringLiteral("ERROR"), QStringLiteral("时间列表读取失败，错误代码：") + QString::number(code));
        return;
    }
    QTextStream in(&file);
    timelist.clear();
    timelist_lines.clear();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QTime time = time_from_line(line);
        timelist.append(time);
        timelist_lines.append(line);
        // An empty line says nothing worth a warning; any other text that is
        // no time is kept as it is and never starts a reminder.
        if (!time.isValid() && !line.isEmpty())
            write_log(QStringLiteral("WARNING"), QStringLiteral("时间列表中无法识别的行已原样保留：") + line);
    }
    write_log(QStringLiteral("INFO"), QStringLiteral("时间列表读取成功！"));
    file.close();
}

void Vorlix2::write_timelist()
{
    // Written to a temporary file and renamed over the old one, so a crash or a
    // full disk half-way never leaves the user with a truncated list.
    QSaveFile file(QStringLiteral("timelist"));
    // In a directory where no temporary file can be made, write in place as before.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    {
        QTextStream out(&file);
        for (const QString &line : timelist_file_lines(timelist, timelist_lines))
            out << line << "\n";
    }
    // QSaveFile up to at least Qt 6.4 ignores a failure of the flush inside
    // commit() and renames the short file over the old one (a full disk would
    // leave an empty list): flush here, where the failure is seen, and drop
    // the new file then.
    if (!file.flush())
        file.cancelWriting();
    file.commit();
}
