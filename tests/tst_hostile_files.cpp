// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-edited and damaged files: "config.ini" and "timelist" made from a few
// valid files by seeded, repeatable mutation. Each case goes through a load, a
// tick, a reminder start and a settings-page layout, must leave the object
// whole, and after a save must leave a "config.ini" that loads back to the same
// configuration.
//
// One object serves every case: building the full-screen window and the
// settings page costs far more than a load, and a load with the handlers
// connected is what the tray's Refresh does anyway. Every FRESH_OBJECT_EVERY-th
// case (and every special case) also loads the saved file into a new object,
// which takes the construction path without handlers.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSequentialAnimationGroup>
#include <QSet>
#include <QSoundEffect>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#include "fixture.h"
#include "ini_differential.h"

namespace {

// The size of the run. Thousands of random cases plus the special ones must
// finish well inside TIME_BOUND_S; one case stuck for CASE_HANG_S is a hang.
// A sanitizer build runs about three times slower, so it takes fewer cases
// (its point is memory errors, which the special cases reach as well).
// VORLIX_HOSTILE_CASES overrides the number of random cases (for a longer run
// by hand); the seed makes every case repeatable from its index.
#if defined(__SANITIZE_ADDRESS__)
constexpr int RANDOM_CASES = 800;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int RANDOM_CASES = 800;
#else
constexpr int RANDOM_CASES = 3000;
#endif
#else
constexpr int RANDOM_CASES = 3000;
#endif
constexpr int TIME_BOUND_S = 60;
constexpr int CASE_HANG_S = 20;
constexpr int FRESH_OBJECT_EVERY = 150;
constexpr quint32 SEED = 20250601;

// The configuration members as texts, in key order (the language as the
// interface has it).
QStringList config_members(const Vorlix2 &w)
{
    const QChar sep(0x1f); // list items joined by a character no item holds
    QStringList members;
    for (const ConfigKey &key : config_keys_in_read_order()) {
        // The file keeps whole seconds.
        const QVariant stored = config_stored_form(key, key.member(w));
        if (key.name == QLatin1String("language"))
            members.append(w.language);
        else if (stored.metaType().id() == QMetaType::QStringList)
            members.append(stored.toStringList().join(sep));
        else
            members.append(stored.toString());
    }
    return members;
}

QString shortened(const QString &text)
{
    return text.size() <= 60 ? text : text.left(60) + QStringLiteral("…(%1 chars)").arg(text.size());
}

// "" when equal, otherwise the keys that differ with both values.
QString member_difference(const QStringList &a, const QStringList &b)
{
    QString out;
    for (int i = 0; i < config_keys.size(); ++i)
        if (a.at(i) != b.at(i))
            out +=
                QStringLiteral("%1: '%2' then '%3'; ").arg(config_keys.at(i), shortened(a.at(i)), shortened(b.at(i)));
    return out;
}

// Aborts the process with the case in hand when one case runs too long: a
// hang shows up as a named case rather than as a CTest timeout.
class HangWatchdog
{
public:
    HangWatchdog() : thread([this] { watch(); }) {}
    ~HangWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    void enter(int index, const QString &what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = index;
        description = what.toStdString();
        since = std::chrono::steady_clock::now();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            wake.wait_for(lock, std::chrono::milliseconds(500));
            if (current >= 0 && std::chrono::steady_clock::now() - since > std::chrono::seconds(CASE_HANG_S)) {
                std::fprintf(stderr, "HANG: case %d (%s) has run for more than %d s\n", current, description.c_str(),
                             CASE_HANG_S);
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    int current = -1;
    std::string description;
    std::chrono::steady_clock::time_point since;
    std::thread thread;
};

// Gives a rewritten file a modification time of its own. QSettings keeps what
// it last read of a file and reads again only when size or time differ; two
// cases written within one clock tick could otherwise share both.
void stamp(const char *name, int index)
{
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = 1000000000 + index;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, name, times, 0);
}

// Whether every character of a text is in a script that the fonts of a
// Debian test machine with Noto CJK and DejaVu cover.
bool shown_without_font_search(const QString &text)
{
    for (const QChar ch : text) {
        switch (ch.script()) {
        case QChar::Script_Common:
        case QChar::Script_Inherited:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Han:
        case QChar::Script_Hangul:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
            break;
        default:
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// mutation

struct HostileCase
{
    QByteArray config;
    QByteArray timelist;
    QString what;
};

class Mutator : public ini_differential::SeededChoices
{
public:
    explicit Mutator(quint32 seed) : SeededChoices(seed) {}

    QList<QByteArray> lines_of(const QByteArray &text)
    {
        return text.split('\n');
    }
    QByteArray joined(const QList<QByteArray> &lines)
    {
        return lines.join('\n');
    }

    // Index of the line holding `key=`, or -1.
    static int line_of(const QList<QByteArray> &lines, const QByteArray &key)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(key + '='))
                return i;
        return -1;
    }

    QByteArray set_value(const QByteArray &text, const QByteArray &key, const QByteArray &value)
    {
        QList<QByteArray> lines = lines_of(text);
        const int i = line_of(lines, key);
        if (i < 0)
            lines.insert(qMin(1, int(lines.size())), key + '=' + value);
        else
            lines[i] = key + '=' + value;
        return joined(lines);
    }

    QByteArray random_key()
    {
        return config_keys.at(below(int(config_keys.size()))).toLatin1();
    }

    QByteArray bad_utf8()
    {
        return pick({"\xff", "\xfe\xff", "\xc3", "\xe4\xb8", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80",
                     "\x80\x80\x80", "\xef\xbb\xbf"});
    }

    QByteArray hostile_number()
    {
        return pick({"-1",
                     "-2147483648",
                     "2147483647",
                     "2147483648",
                     "-2147483649",
                     "65535",
                     "65536",
                     "65537",
                     "4294967295",
                     "4294967296",
                     "99999999999999999999999",
                     "-99999999999999999999",
                     "0",
                     "-0",
                     "1e9",
                     "1e400",
                     "0x10",
                     " 12",
                     "+5",
                     "NaN",
                     "inf",
                     "12abc",
                     "",
                     "3.7",
                     "-32768",
                     "32767"});
    }

    QByteArray odd_value()
    {
        return pick({"",
                     "true",
                     "false",
                     "TRUE",
                     "no",
                     "\"unterminated",
                     "\"quoted, with comma\"",
                     "a,b,c",
                     ",,,",
                     "\\",
                     "\\\\",
                     "\\x",
                     "\\x41\\x",
                     "%U",
                     "%Uzzzz",
                     ";comment",
                     "#x",
                     "@Invalid()",
                     "@ByteArray(\\0\\0)",
                     "@Rect(1 2 3 4)",
                     "@Size(-1 -1)",
                     "@Point(1 1)",
                     "@DateTime(garbage)",
                     "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)",
                     "@Variant(\\0\\0\\0\\n\\0\\xff\\xff\\xff\\xff)",
                     "@Variant(\\0\\0\\0\\v\\0\\0\\0\\0\\x3)",
                     "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\0)",
                     "@Variant(\\xff\\xff\\xff\\xff)",
                     "@Variant(",
                     "@Variant(\\0\\0\\0\\x10\\0\\0\\0\\0\\x2)",
                     "@@Variant(x)",
                     "2025-13-45 25:61:61",
                     "2025-06-30T00:00:00",
                     "0001-01-01 00:00:00",
                     "9999-12-31 23:59:59",
                     "1752-09-13 23:59:59",
                     "2038-01-19 03:14:08",
                     "1901-12-13 20:45:51"});
    }

    QByteArray hostile_language()
    {
        return pick({"../../x", "../lang/en", "./en", "/etc/passwd", "en/../ja", "en.qm", "", "zh-CN ", "ZH-CN",
                     "zh-CN, en", "en\\0", "\\\\server\\share", "C:\\x", "x..", "%2e%2e", "ja", "zh-TW",
                     "zh-Classic-Hant", "isiNdebele"});
    }

    QByteArray random_bytes(int n)
    {
        QByteArray out(n, Qt::Uninitialized);
        for (char &c : out)
            c = char(below(256));
        return out;
    }

    // One mutation step of a configuration text; appends a word to `what`.
    QByteArray mutate_config(QByteArray text, QString &what)
    {
        QList<QByteArray> lines = lines_of(text);
        switch (below(16)) {
        case 0: { // bytes flipped
            const int n = 1 + below(8);
            for (int i = 0; i < n && !text.isEmpty(); ++i)
                text[below(int(text.size()))] = char(below(256));
            what += QStringLiteral("flip%1 ").arg(n);
            return text;
        }
        case 1: { // lines cut out
            const int n = 1 + below(3);
            for (int i = 0; i < n && !lines.isEmpty(); ++i)
                lines.removeAt(below(int(lines.size())));
            what += QStringLiteral("cut-lines ");
            return joined(lines);
        }
        case 2: // cut short at any byte
            what += QStringLiteral("truncate ");
            return text.left(below(int(text.size()) + 1));
        case 3: { // a key repeated, with the same or another value
            const QByteArray key = random_key();
            QByteArray value = chance(50) ? hostile_number() : odd_value();
            lines.insert(below(int(lines.size()) + 1), key + '=' + value);
            what += QStringLiteral("repeat-key ");
            return joined(lines);
        }
        case 4: { // a number huge, negative or not a number
            static const QList<QByteArray> numeric{"border_radius",
                                                   "block_show_times",
                                                   "SmallWindow_position",
                                                   "SmallWindow_height",
                                                   "remaining_days_to_play_countdown_sound",
                                                   "remaining_days_to_play_heartbeat_sound",
                                                   "update_interval",
                                                   "is_show_BigWindow",
                                                   "is_show_SmallWindow",
                                                   "SmallWindow_on_top"};
            what += QStringLiteral("number ");
            return set_value(text, pick(numeric), hostile_number());
        }
        case 5: { // invalid UTF-8 inside a line
            if (lines.isEmpty())
                return text;
            const int i = below(int(lines.size()));
            lines[i].insert(below(int(lines[i].size()) + 1), bad_utf8());
            what += QStringLiteral("bad-utf8 ");
            return joined(lines);
        }
        case 6: // a NUL byte
            text.insert(below(int(text.size()) + 1), '\0');
            what += QStringLiteral("nul ");
            return text;
        case 7: { // language lists of different lengths
            const QByteArray key = chance(50) ? QByteArray("LanguageCodeList") : QByteArray("LanguageNameList");
            const int i = line_of(lines, key);
            if (i < 0)
                return text;
            QList<QByteArray> items = lines.at(i).mid(key.size() + 1).split(',');
            if (chance(50)) {
                const int n = 1 + below(int(items.size()));
                for (int k = 0; k < n && !items.isEmpty(); ++k)
                    items.removeAt(below(int(items.size())));
            } else {
                const int n = 1 + below(5);
                for (int k = 0; k < n; ++k)
                    items.insert(below(int(items.size()) + 1), chance(50) ? QByteArray(" xx") : QByteArray(" en"));
            }
            lines[i] = key + '=' + items.join(',');
            what += QStringLiteral("list-length ");
            return joined(lines);
        }
        case 8:
            what += QStringLiteral("language ");
            return set_value(text, "language", hostile_language());
        case 9:
            what += QStringLiteral("odd-value ");
            return set_value(text, random_key(), odd_value());
        case 10: { // a line that is not a key
            lines.insert(below(int(lines.size()) + 1),
                         pick({"[General]", "[other]\nx=1", "[broken", "]", "=value", "key-without-value",
                               "  border_radius  =  7  ", "#comment", ";comment", "[%General]\nborder_radius=3",
                               "General/border_radius=5", "\\", "a\\\nb=c", "[General]\n[General]"}));
            what += QStringLiteral("odd-line ");
            return joined(lines);
        }
        case 11: // other line ends
            what += QStringLiteral("line-ends ");
            return chance(50) ? text.replace("\n", "\r\n") : text.replace("\n", "\r");
        case 12: { // two lines swapped
            if (lines.size() < 2)
                return text;
            const int a = below(int(lines.size()));
            const int b = below(int(lines.size()));
            lines.swapItemsAt(a, b);
            what += QStringLiteral("swap ");
            return joined(lines);
        }
        case 13: // a random value of random bytes
            what += QStringLiteral("random-value ");
            return set_value(text, random_key(), random_bytes(1 + below(40)).replace('\n', ' '));
        case 14: // the header gone or doubled, a byte-order mark in front
            what += QStringLiteral("header ");
            if (chance(33))
                return text.replace("[General]\n", "");
            if (chance(50))
                return "\xef\xbb\xbf" + text;
            return "[General]\n" + text;
        default: { // a long but not huge value
            what += QStringLiteral("long-value ");
            return set_value(text, random_key(), QByteArray(200 + below(2000), char('a' + below(26))));
        }
        }
    }

    QByteArray mutate_timelist(QByteArray text, QString &what)
    {
        switch (below(8)) {
        case 0:
            for (int i = 0, n = 1 + below(6); i < n && !text.isEmpty(); ++i)
                text[below(int(text.size()))] = char(below(256));
            what += QStringLiteral("tl-flip ");
            return text;
        case 1:
            what += QStringLiteral("tl-truncate ");
            return text.left(below(int(text.size()) + 1));
        case 2:
            text.insert(below(int(text.size()) + 1), pick({QByteArray(1, '\0'), bad_utf8(), "\r", "\r\n\r\n"}));
            what += QStringLiteral("tl-insert ");
            return text;
        case 3:
            what += QStringLiteral("tl-odd ");
            return pick({"", "\n", "24:00:00\n", "23:59:60\n", "-1:00:00\n", "12:00\n", "12:00:00:00\n", " 12:00:00\n",
                         "12:00:00 \n", "1:2:3\n", "99:99:99\n",
                         "\xef\xbb\xbf"
                         "08:00:00\n",
                         "08:00:00\r\n09:00:00", "hh:mm:ss\n"});
        case 4:
            what += QStringLiteral("tl-random ");
            return random_bytes(below(300));
        default:
            return text; // most cases keep a valid list
        }
    }
};

} // namespace

class tst_hostile_files : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostile_files_never_break_the_object();

private:
    QByteArray builtin_lists_config;
    QList<QByteArray> corpus;
    QList<QByteArray> timelist_corpus;
    QList<HostileCase> special_cases();
    bool run_case(Vorlix2 &w, MessageBoxCatcher &boxes, int index, const HostileCase &c, bool fresh_check,
                  QString &failure);
    void keep_for_inspection(int index, const HostileCase &c);
    int cases_with_boxes = 0;
    int foreign_lines_kept = 0;       // comments, sections, keys of other sections or unknown
    QStringList failure_box_prefixes; // title|text of the failure boxes, in every language
    QStringList write_failure_box_prefixes;
};

void tst_hostile_files::initTestCase()
{
    // Every save of the program syncs two files to disk, and the cases make
    // thousands of saves: on a disk, waiting for those syncs would be most of
    // the run. The working folders go to memory where the system has it.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");

    // The valid files every case starts from are written by the program
    // itself, so their forms are exactly what it writes.
    TempWorkDir dir;
    write_quiet_config();
    MessageBoxCatcher catcher;
    Vorlix2 w;

    w.save_config(); // all defaults, except the quiet start
    builtin_lists_config = read_bytes(QStringLiteral("config.ini"));

    // The mutations often pour a list into a text (an opening quote swallows
    // the rest of the file). Names in scripts for which the test machine has
    // no font (Bengali, Tamil, ...) make Qt search every installed font at
    // every new pixel size, half a second each time: a cost of the machine's
    // fonts, not of the program, and it would dominate the run. So the
    // mutated files hold the names of the scripts the machine can show; the
    // built-in lists in full are one special case.
    for (int i = 0; i < w.LanguageNameList.size(); ++i)
        if (!shown_without_font_search(w.LanguageNameList.at(i)))
            w.LanguageNameList[i] = w.LanguageCodeList.at(i);
    w.save_config();
    corpus.append(read_bytes(QStringLiteral("config.ini")));

    w.is_show_BigWindow = true;
    w.is_show_SmallWindow = false;
    w.SmallWindow_on_top = false;
    w.border_radius = 30;
    w.block_show_times = 2;
    w.targetDateTime = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5));
    w.SmallWindow_text = QStringLiteral("倒计时：");
    w.SmallWindow_position = 2;
    w.SmallWindow_height = 80;
    w.BigWindow_text = QStringLiteral("距高考, \"quoted\"; =x");
    w.BigWindow_small_text = QStringLiteral("THE FINAL IN ");
    w.remaining_days_to_play_countdown_sound = 3650;
    w.remaining_days_to_play_heartbeat_sound = 365;
    w.update_interval = 500;
    w.language = QStringLiteral("en");
    w.save_config();
    corpus.append(read_bytes(QStringLiteral("config.ini")));

    w.LanguageCodeList = {QStringLiteral("zh-CN"), QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("zh-TW")};
    w.LanguageNameList = {QStringLiteral("简体中文（中国大陆）"), QStringLiteral("English"), QStringLiteral("日本語"),
                          QStringLiteral("繁體中文（中國臺灣）")};
    w.language = QStringLiteral("ja");
    w.is_show_SmallWindow = true;
    w.SmallWindow_position = 0;
    w.save_config();
    corpus.append(read_bytes(QStringLiteral("config.ini")));

    for (const QByteArray &config : std::as_const(corpus))
        QCOMPARE(general_keys(config).size(), config_keys.size());

    // A load may fail to read and a save during it may fail to write, in the
    // language in effect at that moment.
    const QString run_dir = qEnvironmentVariable("VORLIX_TEST_RUN_DIR");
    for (const QString &code : {QString(), QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("zh-TW")}) {
        QTranslator translator;
        if (!code.isEmpty()) {
            QVERIFY2(translator.load(run_dir + QStringLiteral("/lang/") + code + QStringLiteral(".qm")),
                     "VORLIX_TEST_RUN_DIR must hold lang/*.qm");
            QCoreApplication::installTranslator(&translator);
        }
        for (const char *text :
             {"配置文件读取失败<br>错误代码：", "配置文件写入失败<br>错误代码：", "时间列表读取失败<br>错误代码："})
            failure_box_prefixes.append(QCoreApplication::translate("Vorlix2", "错误") + QLatin1Char('|') +
                                        QCoreApplication::translate("Vorlix2", text));
        write_failure_box_prefixes.append(QCoreApplication::translate("Vorlix2", "错误") + QLatin1Char('|') +
                                          QCoreApplication::translate("Vorlix2", "配置文件写入失败<br>错误代码："));
        QCoreApplication::removeTranslator(&translator);
    }

    timelist_corpus = {default_timelist_bytes, "12:00:00\r\n12:00:00\r\n\r\n23:59:59", "", "00:00:00\n23:59:59\n"};
}

QList<HostileCase> tst_hostile_files::special_cases()
{
    QList<HostileCase> cases;
    Mutator m(SEED);
    const QByteArray full = corpus.at(1);

    // Values of one mebibyte, in each text key and in the lists.
    QByteArray mib;
    mib.reserve(1 << 20);
    while (mib.size() < (1 << 20))
        mib += QByteArray("long text 长文本 ").repeated(64);
    mib.truncate(1 << 20);
    for (const char *key : {"SmallWindow_text", "BigWindow_text", "BigWindow_small_text", "language",
                            "LanguageNameList", "targetDateTime"})
        cases.append({m.set_value(full, key, mib), default_timelist_bytes, QStringLiteral("1 MiB %1").arg(key)});
    cases.append({m.set_value(full, "LanguageCodeList", QByteArray("en, ").repeated(20000)), default_timelist_bytes,
                  QStringLiteral("20,000 codes")});

    // A time list of 100,000 lines, valid and not.
    QByteArray long_list;
    for (int i = 0; i < 100000; ++i)
        long_list += QTime(0, 0).addSecs(i % 86400).toString(QStringLiteral("hh:mm:ss")).toLatin1() + '\n';
    cases.append({corpus.at(0), long_list, QStringLiteral("100,000-line time list")});
    cases.append({corpus.at(1), QByteArray("xx:yy:zz\n").repeated(100000), QStringLiteral("100,000 bad lines")});
    cases.append({corpus.at(2), QByteArray(1 << 20, 'x'), QStringLiteral("one line of 1 MiB")});

    // NUL bytes and paths as the language.
    cases.append({QByteArray(full).replace("border_radius", QByteArray("border_\0radius", 14)), default_timelist_bytes,
                  QStringLiteral("NUL inside a key")});
    cases.append({m.set_value(full, "SmallWindow_text", QByteArray("a\0b", 3)), QByteArray("08:00:00\0\n", 10),
                  QStringLiteral("NUL inside values")});
    cases.append({QByteArray(4096, '\0'), default_timelist_bytes, QStringLiteral("only NUL bytes")});
    for (const QByteArray &language : {QByteArray("../../x"), QByteArray("../lang/en"), QByteArray("/etc/passwd")})
        cases.append({m.set_value(corpus.at(2), "language", language), default_timelist_bytes,
                      QStringLiteral("language %1").arg(QString::fromLatin1(language))});

    // Lists of different lengths, either way, and empty.
    cases.append({m.set_value(corpus.at(2), "LanguageNameList", "English"), default_timelist_bytes,
                  QStringLiteral("one name for four codes")});
    cases.append({m.set_value(corpus.at(2), "LanguageCodeList", "en"), default_timelist_bytes,
                  QStringLiteral("one code for four names")});
    cases.append({m.set_value(m.set_value(corpus.at(2), "LanguageCodeList", ""), "LanguageNameList", ""),
                  default_timelist_bytes, QStringLiteral("empty lists")});

    cases.append({builtin_lists_config, default_timelist_bytes, QStringLiteral("the built-in language lists")});

    // Nothing but garbage, and an empty file.
    cases.append({m.random_bytes(5000), m.random_bytes(500), QStringLiteral("random bytes")});
    cases.append({QByteArray(), QByteArray(), QStringLiteral("empty files")});
    return cases;
}

// Copies a failing case to a folder that outlives the test.
void tst_hostile_files::keep_for_inspection(int index, const HostileCase &c)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("vorlix-hostile-case-%1").arg(index));
    QDir().mkpath(folder);
    write_bytes(folder + QStringLiteral("/config.ini"), c.config);
    write_bytes(folder + QStringLiteral("/timelist"), c.timelist);
    qWarning("case %d kept in %s", index, qPrintable(folder));
}

namespace {

// Whether a new object, whose combo box holds only what these lists offer,
// can select the language.
bool offered_at_start(const QString &language, const QStringList &codes, const QStringList &names)
{
    if (language == QLatin1String("zh-CN"))
        return true;
    const int i = codes.indexOf(language);
    if (i < 0 || i >= names.size() || !QFile::exists(QStringLiteral("./lang/") + language + QStringLiteral(".qm")))
        return false;
    for (const QChar ch : language)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != QLatin1Char('-'))
            return false;
    return true;
}

bool is_table(const QStringList &codes, const QStringList &names)
{
    return codes.size() == names.size() && QSet<QString>(codes.begin(), codes.end()).size() == codes.size();
}

// "" when every structural invariant holds, otherwise what broke.
QString broken_invariant(const Vorlix2 &w, const QList<QPair<QObject *const *, QPointer<QObject>>> &pointers)
{
    for (const auto &entry : pointers) {
        if (!entry.second)
            return QStringLiteral("a member object was destroyed");
        if (*entry.first != entry.second.data())
            return QStringLiteral("a pointer member was changed: %1").arg(entry.second->metaObject()->className());
    }
    if (w.blocks.size() != 4)
        return QStringLiteral("%1 blocks").arg(w.blocks.size());
    for (QLabel *block : w.blocks)
        if (!block || block->parentWidget() != w.backdrop_label)
            return QStringLiteral("a block is missing or moved");
    if (w.welcome_label || w.welcome_button || w.welcome_open)
        return QStringLiteral("welcome page appeared");
    if (w.SmallWindow_label->font().pixelSize() <= 0)
        return QStringLiteral("bar font without a pixel size");
    return QString();
}

} // namespace

bool tst_hostile_files::run_case(Vorlix2 &w, MessageBoxCatcher &boxes, int index, const HostileCase &c,
                                 bool fresh_check, QString &failure)
{
    static QList<QPair<QObject *const *, QPointer<QObject>>> pointers;
    if (pointers.isEmpty()) {
        const QList<QObject *const *> members{
            reinterpret_cast<QObject *const *>(&w.translator),
            reinterpret_cast<QObject *const *>(&w.countdown_sound),
            reinterpret_cast<QObject *const *>(&w.heartbeat_sound),
            reinterpret_cast<QObject *const *>(&w.tray_icon),
            reinterpret_cast<QObject *const *>(&w.BigWindow),
            reinterpret_cast<QObject *const *>(&w.text_group),
            reinterpret_cast<QObject *const *>(&w.reminder_group),
            reinterpret_cast<QObject *const *>(&w.bar_group),
            reinterpret_cast<QObject *const *>(&w.layer_buttons),
            reinterpret_cast<QObject *const *>(&w.position_buttons),
            reinterpret_cast<QObject *const *>(&w.SmallWindow_label),
            reinterpret_cast<QObject *const *>(&w.sweep_label),
            reinterpret_cast<QObject *const *>(&w.backdrop_label),
            reinterpret_cast<QObject *const *>(&w.settings_page),
            reinterpret_cast<QObject *const *>(&w.SmallWindow_text_caption),
            reinterpret_cast<QObject *const *>(&w.BigWindow_text_caption),
            reinterpret_cast<QObject *const *>(&w.BigWindow_small_text_caption),
            reinterpret_cast<QObject *const *>(&w.targetDateTime_caption),
            reinterpret_cast<QObject *const *>(&w.countdown_page),
            reinterpret_cast<QObject *const *>(&w.BigWindow_text_label),
            reinterpret_cast<QObject *const *>(&w.remaining_label),
            reinterpret_cast<QObject *const *>(&w.days_unit_label),
            reinterpret_cast<QObject *const *>(&w.days_label),
            reinterpret_cast<QObject *const *>(&w.BigWindow_small_text_label),
            reinterpret_cast<QObject *const *>(&w.red_bar),
            reinterpret_cast<QObject *const *>(&w.SmallWindow_text_edit),
            reinterpret_cast<QObject *const *>(&w.BigWindow_text_edit),
            reinterpret_cast<QObject *const *>(&w.BigWindow_small_text_edit),
            reinterpret_cast<QObject *const *>(&w.targetDateTime_edit),
            reinterpret_cast<QObject *const *>(&w.language_combo),
            reinterpret_cast<QObject *const *>(&w.countdown_sound_days_spin),
            reinterpret_cast<QObject *const *>(&w.heartbeat_sound_days_spin),
            reinterpret_cast<QObject *const *>(&w.block_show_times_spin),
            reinterpret_cast<QObject *const *>(&w.SmallWindow_height_spin),
            reinterpret_cast<QObject *const *>(&w.border_radius_spin),
            reinterpret_cast<QObject *const *>(&w.preview_button),
            reinterpret_cast<QObject *const *>(&w.close_settings_button),
            reinterpret_cast<QObject *const *>(&w.is_show_BigWindow_check),
            reinterpret_cast<QObject *const *>(&w.is_show_SmallWindow_check),
            reinterpret_cast<QObject *const *>(&w.position_left_radio),
            reinterpret_cast<QObject *const *>(&w.position_centre_radio),
            reinterpret_cast<QObject *const *>(&w.position_right_radio),
            reinterpret_cast<QObject *const *>(&w.on_top_radio),
            reinterpret_cast<QObject *const *>(&w.on_bottom_radio),
            reinterpret_cast<QObject *const *>(&w.update_timer),
            reinterpret_cast<QObject *const *>(&w.sweep_in),
            reinterpret_cast<QObject *const *>(&w.sweep_out),
            reinterpret_cast<QObject *const *>(&w.fade_out),
            reinterpret_cast<QObject *const *>(&w.sweep_sequence),
        };
        for (QObject *const *member : members) {
            if (!*member) {
                failure = QStringLiteral("a pointer member is null after construction");
                return false;
            }
            pointers.append({member, QPointer<QObject>(*member)});
        }
    }

    write_bytes(QStringLiteral("config.ini"), c.config);
    write_bytes(QStringLiteral("timelist"), c.timelist);
    stamp("config.ini", index);
    stamp("timelist", index);
    QFile::remove(QStringLiteral("Vorlix.log"));
    boxes.boxes.clear();

    // What the tray's Refresh does, then what the clock and the user do.
    w.load_config();
    QString broken = broken_invariant(w, pointers);
    if (!broken.isEmpty()) {
        failure = QStringLiteral("after the load: ") + broken;
        return false;
    }
    const QStringList loaded_boxes = box_texts(boxes);
    if (!loaded_boxes.isEmpty())
        ++cases_with_boxes;
    w.tick();
    w.start_reminder();
    w.layout_settings_page();
    broken = broken_invariant(w, pointers);
    if (!broken.isEmpty()) {
        failure = QStringLiteral("after tick, reminder and layout: ") + broken;
        return false;
    }
    for (const QString &box : loaded_boxes) {
        bool known = false;
        for (const QString &prefix : std::as_const(failure_box_prefixes))
            known = known || box.startsWith(prefix);
        if (!known) {
            failure = QStringLiteral("unexpected message box: ") + box;
            return false;
        }
    }

    // The save must write a complete file that loads back to the same
    // configuration, without any complaint.
    const QStringList before = config_members(w);
    boxes.boxes.clear();
    w.save_config();
    // QSettings reads sections other than the top-level one only when it
    // merges them into a save: a broken one that the load never needed is
    // reported by the save as a format error (2), though the file is written.
    // Nothing else may go wrong.
    for (const QString &box : box_texts(boxes)) {
        bool format_error = false;
        for (const QString &prefix : std::as_const(write_failure_box_prefixes))
            format_error = format_error || box == prefix + QString::number(QSettings::FormatError);
        if (!format_error) {
            failure = QStringLiteral("the save reported: ") + box;
            return false;
        }
    }
    boxes.boxes.clear();
    // The saved file gives every key a value, and keeps every line of the
    // case but the values of the keys the save changed.
    const QByteArray saved = read_bytes(QStringLiteral("config.ini"));
    const IniFile ini = parsed_ini(saved);
    for (const QString &key : config_keys) {
        if (!ini.entry(key, native_ini_dialect())) {
            failure = QStringLiteral("the saved file holds no line for the key %1").arg(key);
            return false;
        }
    }
    const QString not_kept = ini_differential::lines_not_kept(c.config, saved, native_ini_dialect());
    if (!not_kept.isEmpty()) {
        failure = QStringLiteral("the save did not keep the file's lines: ") + not_kept;
        return false;
    }
    const IniFile case_file = parsed_ini(c.config);
    for (const IniLine &line : case_file.lines)
        if (line.type == IniLine::Type::Comment || line.type == IniLine::Type::Section ||
            (line.type == IniLine::Type::Key && (!line.top_level || !config_key(line.key))))
            ++foreign_lines_kept;
    stamp("config.ini", index + 500000);
    QFile::remove(QStringLiteral("Vorlix.log"));
    w.load_config();
    if (!boxes.boxes.isEmpty()) {
        failure = QStringLiteral("loading the saved file reported: ") + box_texts(boxes).join(QLatin1String(" / "));
        return false;
    }
    bool logged_success = false;
    for (const QString &line : log_lines())
        logged_success = logged_success || line.endsWith(QStringLiteral(" - [INFO] - 配置文件读取成功！"));
    if (!logged_success) {
        failure = QStringLiteral("loading the saved file logged no success");
        return false;
    }
    // Lists that are no table (different lengths, a code twice) map a code to
    // a name by position and the name back to a code by its first place, which
    // need not lead back: which language such a file ends in is not settled,
    // only that nothing is read out of range.
    const bool table = is_table(w.LanguageCodeList, w.LanguageNameList);
    QStringList expected = before;
    // A code with no translation file stays in the file while the interface
    // shows zh-CN; a save that merges the file read again may keep either, so
    // here too only the absence of damage is checked.
    const QString language_before = before.at(config_keys.indexOf(QStringLiteral("language")));
    const bool without_file = [&] {
        for (const QString &code : {language_before, w.language, w.language_kept})
            if (!code.isEmpty() && code != QLatin1String("zh-CN") &&
                !QFile::exists(QStringLiteral("lang/") + code + QStringLiteral(".qm")))
                return true;
        return false;
    }();
    if (!table || without_file)
        expected[config_keys.indexOf(QStringLiteral("language"))] = w.language;
    const QString difference = member_difference(expected, config_members(w));
    if (!difference.isEmpty()) {
        failure = QStringLiteral("reloaded in the same object: ") + difference;
        return false;
    }

    if (fresh_check) {
        // A new object loads the saved file on the construction path, with no
        // handler connected yet.
        w.save_config();
        stamp("config.ini", index + 1000000);
        Vorlix2 fresh;
        expected = before;
        // The combo box only ever gains entries, so a long-lived object may
        // still offer a language that a new one, filled from these lists
        // alone, does not; the new one then takes its first entry.
        if (!table || !offered_at_start(w.language, w.LanguageCodeList, w.LanguageNameList))
            expected[config_keys.indexOf(QStringLiteral("language"))] = fresh.language;
        const QString fresh_difference = member_difference(expected, config_members(fresh));
        if (!fresh_difference.isEmpty()) {
            failure = QStringLiteral("loaded in a new object: ") + fresh_difference;
            return false;
        }
        broken = broken_invariant(fresh, {});
        if (!broken.isEmpty()) {
            failure = QStringLiteral("new object: ") + broken;
            return false;
        }
    }
    return true;
}

void tst_hostile_files::hostile_files_never_break_the_object()
{
    TempWorkDir dir;
    // Real translation files, so that languages switch for real.
    const QString run_dir = qEnvironmentVariable("VORLIX_TEST_RUN_DIR");
    QVERIFY(QDir().mkdir(QStringLiteral("lang")));
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("zh-TW")})
        QVERIFY2(QFile::copy(run_dir + QStringLiteral("/lang/") + code + QStringLiteral(".qm"),
                             QStringLiteral("lang/") + code + QStringLiteral(".qm")),
                 "VORLIX_TEST_RUN_DIR must hold lang/*.qm");
    write_bytes(QStringLiteral("config.ini"), corpus.at(0));
    write_bytes(QStringLiteral("timelist"), default_timelist_bytes);

    MessageBoxCatcher boxes;
    Vorlix2 w;
    w.finish_start_up(); // every member object made, the tray icon and sounds too

    int random_cases = RANDOM_CASES;
    if (qEnvironmentVariableIsSet("VORLIX_HOSTILE_CASES"))
        random_cases = qEnvironmentVariableIntValue("VORLIX_HOSTILE_CASES");

    const QList<HostileCase> specials = special_cases();
    const int total = int(specials.size()) + random_cases;
    HangWatchdog watchdog;
    QElapsedTimer clock;
    clock.start();
    // VORLIX_HOSTILE_ONLY=<index> runs that one case, for a failure seen in a long run.
    const int only =
        qEnvironmentVariableIsSet("VORLIX_HOSTILE_ONLY") ? qEnvironmentVariableIntValue("VORLIX_HOSTILE_ONLY") : -1;
    for (int index = only < 0 ? 0 : only; index < (only < 0 ? total : only + 1); ++index) {
        HostileCase c;
        bool fresh_check = index % FRESH_OBJECT_EVERY == 0;
        if (index < specials.size()) {
            c = specials.at(index);
            fresh_check = true;
        } else {
            Mutator m(SEED + quint32(index));
            c.config = corpus.at(m.below(int(corpus.size())));
            for (int steps = 1 + m.below(3); steps > 0; --steps)
                c.config = m.mutate_config(c.config, c.what);
            c.timelist = m.mutate_timelist(timelist_corpus.at(m.below(int(timelist_corpus.size()))), c.what);
        }
        watchdog.enter(index, c.what);
        if (only >= 0)
            keep_for_inspection(index, c);
        QString failure;
        QElapsedTimer case_clock;
        case_clock.start();
        const bool ok = run_case(w, boxes, index, c, fresh_check, failure);
        if (case_clock.elapsed() > 500)
            qInfo("case %d (%s) took %lld ms", index, qPrintable(c.what), case_clock.elapsed());
        if (!ok)
            keep_for_inspection(index, c);
        QVERIFY2(ok, qPrintable(QStringLiteral("case %1 (%2): %3").arg(index).arg(c.what, failure)));
    }
    watchdog.enter(-1, QString());
    const qint64 elapsed = clock.elapsed();
    qInfo("%d hostile cases (%d special, %d random, seed %u) in %.1f s; %d loads showed a message box; the saves kept "
          "all %d lines of comments, sections and keys the program does not know",
          total, int(specials.size()), random_cases, SEED, elapsed / 1000.0, cases_with_boxes, foreign_lines_kept);
    // The time is reported, not asserted: a shared machine may be slow, and
    // a real hang is caught per case by the watchdog.
    if (elapsed > TIME_BOUND_S * 1000)
        qWarning("%d cases took %lld ms, more than the %d s they are sized for", total, elapsed, TIME_BOUND_S);
}

QTEST_MAIN(tst_hostile_files)
#include "tst_hostile_files.moc"
