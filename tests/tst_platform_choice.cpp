// SPDX-License-Identifier: GPL-3.0-or-later
// The platform asked for at start: XWayland wherever a Wayland session offers
// an X display that answers, the user's own QT_QPA_PLATFORM kept, and the log
// lines that say which platform runs and what Wayland does not allow.

#include <QTest>

#include "app/platform_choice.h"
#include "fixture.h"

// Checks which Qt platform the program asks for, how the log words it, and the limits listed under
// Wayland. Three tests run from tables: each slot ending in _data fills rows that its namesake
// fetches by column name and hands to choose_platform, platform_log_text or platform_limit_texts.
// The last test builds a real window in a temporary folder and reads its log file, to show that
// the pieces are wired together. The metatype declaration lets the reason travel through a test
// table's column.
Q_DECLARE_METATYPE(PlatformReason)

class tst_platform_choice : public QObject
{
    Q_OBJECT

private slots:
    void choice_follows_the_session_data();
    void choice_follows_the_session();
    void log_text_names_platform_and_reason_data();
    void log_text_names_platform_and_reason();
    void limits_are_named_under_wayland_only_data();
    void limits_are_named_under_wayland_only();
    void report_writes_the_platform_once();
};

void tst_platform_choice::choice_follows_the_session_data()
{
    QTest::addColumn<QByteArray>("qt_qpa_platform");
    QTest::addColumn<QByteArray>("wayland_display");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("x_answers");
    QTest::addColumn<PlatformReason>("reason");
    // Empty means that the program asks for nothing and leaves the platform to Qt or to the user's
    // variable.
    QTest::addColumn<QByteArray>("requested");
    // The X server is asked only when its answer decides.
    QTest::addColumn<bool>("x_asked");

    // Without a Wayland display nothing is requested and the X server is not asked, although it
    // would have answered.
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray(":0") << true << PlatformReason::Default
                                 << QByteArray() << false;
    QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << false
                                       << PlatformReason::Default << QByteArray() << false;
    QTest::newRow("Wayland with XWayland") << QByteArray() << QByteArray("wayland-0") << QByteArray(":1") << true
                                           << PlatformReason::XWayland << QByteArray("xcb") << true;
    // DISPLAY alone is not enough: the server is asked about :7, does not answer, and no request
    // for xcb is made.
    QTest::newRow("Wayland, X display that does not answer")
        << QByteArray() << QByteArray("wayland-0") << QByteArray(":7") << false << PlatformReason::WaylandOnly
        << QByteArray() << true;
    QTest::newRow("Wayland without DISPLAY") << QByteArray() << QByteArray("wayland-0") << QByteArray() << true
                                             << PlatformReason::WaylandOnly << QByteArray() << false;
    QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":1") << true
                                        << PlatformReason::UserChoice << QByteArray() << false;
    // The user's value happens to be the one the program would have picked, yet the reason stays
    // UserChoice and the X server is left alone.
    QTest::newRow("user chose xcb") << QByteArray("xcb") << QByteArray("wayland-0") << QByteArray(":1") << true
                                    << PlatformReason::UserChoice << QByteArray() << false;
    QTest::newRow("user chose offscreen in X11") << QByteArray("offscreen") << QByteArray() << QByteArray(":0") << true
                                                 << PlatformReason::UserChoice << QByteArray() << false;
    // Qt reads an empty variable as unset.
    QTest::newRow("empty QT_QPA_PLATFORM") << QByteArray("") << QByteArray("wayland-0") << QByteArray(":1") << true
                                           << PlatformReason::XWayland << QByteArray("xcb") << true;
}

void tst_platform_choice::choice_follows_the_session()
{
    QFETCH(QByteArray, qt_qpa_platform);
    QFETCH(QByteArray, wayland_display);
    QFETCH(QByteArray, display);
    QFETCH(bool, x_answers);
    QFETCH(PlatformReason, reason);
    QFETCH(QByteArray, requested);
    QFETCH(bool, x_asked);

    QByteArrayList asked;
    // The callback notes each display name it is given, so the test sees whether the server was
    // asked, how often and about which display.
    const PlatformChoice choice =
        choose_platform({qt_qpa_platform, wayland_display, display}, [&](const QByteArray &which) {
            asked.append(which);
            return x_answers;
        });
    QCOMPARE(choice.reason, reason);
    QCOMPARE(choice.requested, requested);
    // Comparing whole lists also catches a second question or a wrong name: for DISPLAY=:1 the
    // list must be exactly one entry, ":1".
    QCOMPARE(asked, x_asked ? QByteArrayList{display} : QByteArrayList());
}

void tst_platform_choice::log_text_names_platform_and_reason_data()
{
    QTest::addColumn<PlatformReason>("reason");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("text");

    QTest::newRow("X11") << PlatformReason::Default << QStringLiteral("xcb") << QStringLiteral("图形平台：xcb");
    QTest::newRow("Windows") << PlatformReason::Default << QStringLiteral("windows")
                             << QStringLiteral("图形平台：windows");
    QTest::newRow("XWayland") << PlatformReason::XWayland << QStringLiteral("xcb")
                              << QStringLiteral("图形平台：xcb（XWayland）");
    // The reason tells what was asked for, the platform what Qt took. When they disagree, the note
    // about XWayland must be left out.
    QTest::newRow("XWayland asked, other taken")
        << PlatformReason::XWayland << QStringLiteral("wayland") << QStringLiteral("图形平台：wayland");
    QTest::newRow("Wayland only") << PlatformReason::WaylandOnly << QStringLiteral("wayland")
                                  << QStringLiteral("图形平台：wayland（没有可用的 XWayland）");
    QTest::newRow("user's choice") << PlatformReason::UserChoice << QStringLiteral("wayland")
                                   << QStringLiteral("图形平台：wayland（由 QT_QPA_PLATFORM 指定）");
}

void tst_platform_choice::log_text_names_platform_and_reason()
{
    QFETCH(PlatformReason, reason);
    QFETCH(QString, platform);
    QFETCH(QString, text);

    // Only the reason is filled in, because the name in the text has to come from the platform
    // passed beside it.
    PlatformChoice choice;
    choice.reason = reason;
    QCOMPARE(platform_log_text(choice, platform), text);
}

void tst_platform_choice::limits_are_named_under_wayland_only_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("count");

    QTest::newRow("xcb") << QStringLiteral("xcb") << 0;
    QTest::newRow("windows") << QStringLiteral("windows") << 0;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << 0;
    QTest::newRow("wayland") << QStringLiteral("wayland") << 5;
    // Plugin names that start with wayland count as Wayland too, with the same five texts.
    QTest::newRow("wayland-egl") << QStringLiteral("wayland-egl") << 5;
}

void tst_platform_choice::limits_are_named_under_wayland_only()
{
    QFETCH(QString, platform);
    QFETCH(int, count);

    const QStringList limits = platform_limit_texts(platform);
    QCOMPARE(limits.size(), count);
    // Each names what it cannot have, once: the bar's place, its layer, the
    // task lists, the panels, the keyboard.
    for (const QString &part : {QStringLiteral("位置"), QStringLiteral("置顶"), QStringLiteral("任务栏"),
                                QStringLiteral("面板"), QStringLiteral("键盘")}) {
        // With a count of 0 the size check above has said it all. Otherwise each word must occur
        // in exactly one text, so a limit reworded with another's word fails here.
        if (count)
            QCOMPARE(limits.filter(part).size(), 1);
    }
}

// The wiring: one INFO line with the platform Qt runs on (offscreen, as the
// tests set it), and no WARNING line off Wayland.
void tst_platform_choice::report_writes_the_platform_once()
{
    TempWorkDir work;
    MessageBoxCatcher boxes;
    write_bytes(work.file(QStringLiteral("timelist")), default_timelist_bytes);
    {
        // The inner block ends the life of the QSettings object, which writes its changes to disk,
        // before the window is built and reads config.ini.
        QSettings settings(work.file(QStringLiteral("config.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("is_show_BigWindow"), false);
    }
    Vorlix2 window;
    // The reason is set by hand, but the platform name in the log must be the one the running
    // application reports.
    PlatformChoice choice;
    choice.reason = PlatformReason::UserChoice;
    window.report_platform(choice);
    const QString log = read_text(work.file(QStringLiteral("Vorlix.log")));
    QCOMPARE(log.count(QStringLiteral("[INFO] - 图形平台：offscreen（由 QT_QPA_PLATFORM 指定）")), 1);
    // Counting the bare prefix as well catches a second line that names another platform or
    // reason.
    QCOMPARE(log.count(QStringLiteral("图形平台")), 1);
    QCOMPARE(log.count(QStringLiteral("[WARNING] - Wayland")), 0);
}

// Supplies main() with the application object. The .moc file has to be included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_platform_choice)
#include "tst_platform_choice.moc"
