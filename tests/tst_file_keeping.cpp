// What the user wrote is kept: "config.ini" made in memory as QSettings
// writes it (no temporary folder needed).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"
#include "persistence/config_format.h"

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            previous = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (previous)
            qputenv(name, *previous);
        else
            qunsetenv(name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name;
    std::optional<QByteArray> previous;
};

// The file QSettings itself writes for these keys, in a folder of its own.
QByteArray qsettings_file(const QList<QPair<QString, QVariant>> &values)
{
    QTemporaryDir scratch;
    const QString name = scratch.filePath(QStringLiteral("q.ini"));
    {
        QSettings settings(name, QSettings::IniFormat);
        for (const auto &value : values)
            settings.setValue(value.first, value.second);
        settings.sync();
    }
    return read_bytes(name);
}

QStringList entries_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class tst_file_keeping : public QObject
{
    Q_OBJECT

private slots:
    void ini_text_is_what_qsettings_writes_data();
    void ini_text_is_what_qsettings_writes();
    void random_texts_are_written_as_qsettings_writes_them();
    void saving_needs_no_temporary_folder_data();
    void saving_needs_no_temporary_folder();
    void comments_read_as_qsettings_reads_them_data();
    void comments_read_as_qsettings_reads_them();
};

void tst_file_keeping::ini_text_is_what_qsettings_writes_data()
{
    QTest::addColumn<QVariant>("value");

    const auto text = [](const char16_t *s) {
        return QVariant(QString::fromUtf16(s));
    };
    QTest::newRow("plain") << text(u"距会考还剩：");
    QTest::newRow("blanks around") << text(u"  THE EXAM IN ");
    QTest::newRow("empty") << text(u"");
    QTest::newRow("separators") << text(u"a;b,c=d");
    QTest::newRow("quotes and backslashes") << text(u"\"q\" C:\\x\\y");
    QTest::newRow("control characters") << text(u"a\tb\nc\rd\x01\x1f\x7f");
    QTest::newRow("NUL before a hex digit") << QVariant(QString(QChar(0)) + QStringLiteral("af g"));
    QTest::newRow("escape before hex digits") << text(u"\x01"
                                                      u"ab9");
    QTest::newRow("an at sign first") << text(u"@Variant(x)");
    QTest::newRow("two at signs") << text(u"@@x");
    QTest::newRow("byte order mark first") << text(u"\xfeff"
                                                   u"x");
    QTest::newRow("outside the BMP") << text(u"\U0001F600 \U00020000");
    QTest::newRow("lone surrogate") << QVariant(QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b"));
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("negative int") << QVariant(-45);
    QTest::newRow("empty list") << QVariant(QStringList());
    QTest::newRow("one item") << QVariant(QStringList{QStringLiteral("en")});
    QTest::newRow("list with commas, blanks, empty items, @")
        << QVariant(QStringList{QStringLiteral("a, b"), QStringLiteral(" x "), QString(), QStringLiteral("@y"),
                                QStringLiteral("简体中文（中国大陆）")});
}

// Each value under a key, and the keys in QSettings' order.
void tst_file_keeping::ini_text_is_what_qsettings_writes()
{
    QFETCH(QVariant, value);
    const QList<QPair<QString, QVariant>> values{{QStringLiteral("value"), value},
                                                 {QStringLiteral("Value"), QStringLiteral("x")},
                                                 {QStringLiteral("_last"), 1},
                                                 {QStringLiteral("a_key"), true}};
    QCOMPARE(ini_text(values), qsettings_file(values));
}

// Seeded random texts of every kind of character.
void tst_file_keeping::random_texts_are_written_as_qsettings_writes_them()
{
    QRandomGenerator random(20250607);
    const QList<char16_t> alphabet{u' ',  u'a',  u'0',  u'f',    u';',    u',',      u'=',  u'"',      u'\\',     u'@',
                                   u'\0', u'\t', u'\n', u'\x7f', u'\x85', u'\xfeff', u'距', u'\xd83d', u'\xde00', u'%'};
    for (int round = 0; round < 300; ++round) {
        QList<QPair<QString, QVariant>> values;
        for (const QString &key : config_keys) {
            QString text;
            const int length = random.bounded(12);
            for (int i = 0; i < length; ++i)
                text += QChar(alphabet.at(random.bounded(int(alphabet.size()))));
            if (random.bounded(4) == 0)
                values.append({key, QStringList{text, text.left(2), QString()}});
            else
                values.append({key, text});
        }
        const QByteArray ours = ini_text(values);
        const QByteArray theirs = qsettings_file(values);
        QVERIFY2(ours == theirs, qPrintable(QStringLiteral("round %1:\n%2\nQSettings:\n%3")
                                                .arg(round)
                                                .arg(QString::fromUtf8(ours.toPercentEncoding(" =\n")),
                                                     QString::fromUtf8(theirs.toPercentEncoding(" =\n")))));
    }
}

void tst_file_keeping::saving_needs_no_temporary_folder_data()
{
    QTest::addColumn<QString>("tmpdir"); // what TMPDIR names, inside the test's own folder
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("read-only") << QStringLiteral("read-only");
    QTest::newRow("a file") << QStringLiteral("a-file");
    QTest::newRow("empty and watched") << QStringLiteral("empty");
}

// The first start saves "config.ini" and the next start reads it; a settings
// change saves; the temporary folder is never written to.
void tst_file_keeping::saving_needs_no_temporary_folder()
{
    QFETCH(QString, tmpdir);
    QTemporaryDir outside;
    const QString temp = outside.filePath(tmpdir);
    if (tmpdir == QLatin1String("a-file"))
        write_bytes(temp, "not a folder");
    else if (tmpdir != QLatin1String("missing"))
        QVERIFY(QDir().mkdir(temp));
    if (tmpdir == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QStringList temp_before = entries_in(outside.path());

    TempWorkDir dir;
    const ScopedEnv env("TMPDIR", QFile::encodeName(temp));
    MessageBoxCatcher boxes;
    {
        Vorlix2 first;
        QVERIFY(first.welcome_open);
        QCOMPARE(general_keys(read_bytes(QStringLiteral("config.ini"))).size(), config_key_count);
        first.welcome_button->click();
        first.SmallWindow_text_edit->setText(QStringLiteral("无临时文件夹"));
    }
    Vorlix2 again;
    QVERIFY(!again.welcome_open);
    QCOMPARE(again.SmallWindow_text, QStringLiteral("无临时文件夹"));
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(count_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！")), 2);
    QCOMPARE(entries_in(dir.path()),
             (QStringList{QStringLiteral("Vorlix.log"), QStringLiteral("config.ini"), QStringLiteral("timelist")}));
    QCOMPARE(entries_in(outside.path()), temp_before);
    if (QFileInfo(temp).isDir())
        QCOMPARE(entries_in(temp), QStringList());
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_file_keeping::comments_read_as_qsettings_reads_them_data()
{
    QTest::addColumn<QByteArray>("line");    // under [General], after a quiet start
    QTest::addColumn<QString>("key");        // the key whose stored form is checked
    QTest::addColumn<QString>("stored");     // its stored form after a save
    QTest::addColumn<QVariant>("qsettings"); // what QSettings reads from the line

    QTest::newRow("boolean, blank, comment")
        << QByteArray("is_show_SmallWindow=false ; holidays") << "is_show_SmallWindow"
        << "false" << QVariant("false");
    QTest::newRow("date-time, comment") << QByteArray("targetDateTime=2026-06-07 09:00:00 ; exam") << "targetDateTime"
                                        << "2026-06-07 09:00:00" << QVariant("2026-06-07 09:00:00");
    QTest::newRow("number, comment without blanks") << QByteArray("border_radius=7;x") << "border_radius"
                                                    << "7" << QVariant("7");
    QTest::newRow("text, comment") << QByteArray("SmallWindow_text=距高考 ; 备注") << "SmallWindow_text"
                                   << QStringLiteral("距高考") << QVariant(QStringLiteral("距高考"));
    QTest::newRow("text without blanks before ';'") << QByteArray("SmallWindow_text=a;b") << "SmallWindow_text"
                                                    << "a" << QVariant("a");
    QTest::newRow("quoted ';' and a comment") << QByteArray("SmallWindow_text=\"a;b\" ; note") << "SmallWindow_text"
                                              << "\"a;b\"" << QVariant("a;b");
    QTest::newRow("tab before the comment") << QByteArray("BigWindow_small_text=x\t; c") << "BigWindow_small_text"
                                            << "x" << QVariant("x");
    QTest::newRow("list, comment") << QByteArray("LanguageCodeList=zh-CN, en ; more") << "LanguageCodeList"
                                   << "zh-CN, en" << QVariant(QStringList{"zh-CN", "en"});
    QTest::newRow("nothing but a comment") << QByteArray("BigWindow_text= ; none") << "BigWindow_text"
                                           << "" << QVariant("");
    QTest::newRow("a line that is a comment") << QByteArray("; is_show_SmallWindow=false") << "is_show_SmallWindow"
                                              << "true" << QVariant();
    // Where the program reads a text as written and QSettings would not.
    QTest::newRow("quote left open: no comment") << QByteArray("SmallWindow_text=\"a ; b") << "SmallWindow_text"
                                                 << "\"\\\"a ; b\"" << QVariant();
    QTest::newRow("escaped ';': no comment") << QByteArray("BigWindow_text=a\\;b") << "BigWindow_text"
                                             << "\"a\\\\;b\"" << QVariant("ab");
}

// A value followed by a comment reads as the value; the save writes it back
// without the comment (as QSettings does), and write, read, write is stable.
void tst_file_keeping::comments_read_as_qsettings_reads_them()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QVariant, qsettings);

    TempWorkDir dir;
    const QByteArray file = "[General]\nis_show_BigWindow=false\n" + line + "\n";
    write_bytes(QStringLiteral("config.ini"), file);
    if (qsettings.isValid())
        QCOMPARE(QSettings(QStringLiteral("config.ini"), QSettings::IniFormat).value(key), qsettings);
    MessageBoxCatcher boxes;
    QByteArray saved;
    {
        Vorlix2 w;
        QCOMPARE(read_bytes(QStringLiteral("config.ini")), file); // the load writes nothing
        w.save_config();
        saved = read_bytes(QStringLiteral("config.ini"));
    }
    QCOMPARE(stored_value(key), stored);
    QVERIFY(!saved.contains(';') || stored.contains(QLatin1Char(';')));
    Vorlix2 again;
    again.save_config();
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), saved);
    QCOMPARE(box_texts(boxes), QStringList());
    QCOMPARE(count_log_containing(QStringLiteral("无法读取")), 0);
}

QTEST_MAIN(tst_file_keeping)
#include "tst_file_keeping.moc"
