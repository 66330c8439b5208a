#include "app/vorlix2.h"

#include <QFile>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>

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
    while (!in.atEnd())
        timelist.append(QTime::fromString(in.readLine(), QStringLiteral("hh:mm:ss")));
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
        for (const QTime &time : std::as_const(timelist))
            out << time.toString(QStringLiteral("hh:mm:ss")) << "\n";
    }
    // QSaveFile up to at least Qt 6.4 ignores a failure of the flush inside
    // commit() and renames the short file over the old one (a full disk would
    // leave an empty list): flush here, where the failure is seen, and drop
    // the new file then.
    if (!file.flush())
        file.cancelWriting();
    file.commit();
}
