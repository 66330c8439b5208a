#pragma once

// Shared test fixture: every test runs in its own temporary working directory,
// on the offscreen platform, with message boxes answered automatically.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "app/vorlix2.h"

// Changes into a fresh temporary directory for its lifetime.
class TempWorkDir
{
public:
    TempWorkDir()
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
    }
    ~TempWorkDir() { QDir::setCurrent(previous); }
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    QString path() const { return dir.path(); }
    QString file(const QString &name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QString previous;
};

// A message box seen and answered by MessageBoxCatcher.
struct SeenBox
{
    QString title;
    QString text;
    bool has_parent = false;
};

// Answers every modal message box a few milliseconds after it opens and
// remembers what it said, so that code which shows one does not block a test.
class MessageBoxCatcher
{
public:
    MessageBoxCatcher()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start();
    }

    QList<SeenBox> boxes;

private:
    void answer()
    {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible() || answered.contains(box))
                continue;
            answered.append(box);
            boxes.append({box->windowTitle(), box->text(), box->parentWidget() != nullptr});
            box->done(QMessageBox::Ok);
        }
        // A box with a parent is not a top-level widget of its own.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (box && !answered.contains(box)) {
                answered.append(box);
                boxes.append({box->windowTitle(), box->text(), box->parentWidget() != nullptr});
                box->done(QMessageBox::Ok);
            }
        }
    }

    QTimer timer;
    QList<QPointer<QMessageBox>> answered;
};

// The 17 keys of "config.ini".
inline const QStringList config_keys{
    QStringLiteral("is_show_BigWindow"),
    QStringLiteral("is_show_SmallWindow"),
    QStringLiteral("SmallWindow_on_top"),
    QStringLiteral("border_radius"),
    QStringLiteral("block_show_times"),
    QStringLiteral("targetDateTime"),
    QStringLiteral("SmallWindow_text"),
    QStringLiteral("SmallWindow_position"),
    QStringLiteral("SmallWindow_height"),
    QStringLiteral("BigWindow_text"),
    QStringLiteral("BigWindow_small_text"),
    QStringLiteral("remaining_days_to_play_countdown_sound"),
    QStringLiteral("remaining_days_to_play_heartbeat_sound"),
    QStringLiteral("update_interval"),
    QStringLiteral("LanguageCodeList"),
    QStringLiteral("LanguageNameList"),
    QStringLiteral("language"),
};

// The ten built-in reminder times as "timelist" holds them.
inline const QByteArray default_timelist_bytes = "08:13:00\n09:03:00\n09:53:00\n10:43:00\n11:38:00\n"
                                                 "14:20:00\n15:23:00\n16:13:00\n17:03:00\n18:06:00\n";

// Reads a whole file as UTF-8 text ("" when it cannot be read).
inline QString read_text(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

inline QByteArray read_bytes(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline void write_bytes(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

inline QStringList log_lines()
{
    QStringList lines = read_text(QStringLiteral("Vorlix.log")).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Writes a "config.ini" holding the given keys (through QSettings, so the
// stored forms are the real ones).
inline void write_config(const QList<QPair<QString, QVariant>> &keys)
{
    QSettings settings(QStringLiteral("config.ini"), QSettings::IniFormat);
    for (const auto &key : keys)
        settings.setValue(key.first, key.second);
    settings.sync();
}

// A quiet configuration: no reminder at start, so nothing moves unless a test
// asks for it.
inline void write_quiet_config(const QList<QPair<QString, QVariant>> &extra = {})
{
    QList<QPair<QString, QVariant>> keys{{QStringLiteral("is_show_BigWindow"), false}};
    keys.append(extra);
    write_config(keys);
}

// Waits until the full-screen window is hidden again (the end of a reminder).
inline bool wait_for_hidden(QWidget *window, int timeout_ms)
{
    return QTest::qWaitFor([window] { return !window->isVisible(); }, timeout_ms);
}
