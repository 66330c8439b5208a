// SPDX-License-Identifier: GPL-3.0-or-later
// Languages: the chooser, the switch, hand-edited lists and broken files
// (docs/testing.md, "tst_languages").

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QtTest>

#include <functional>

#include "fixture.h"
#include "settings/language_table.h"
#include "settings/settings_math.h"

namespace {

// The entry text under which the source language zh-CN is offered. Entries are compared by exact
// text, so the full-width brackets matter. The expected lists use this name even where the
// configured name list does not contain it.
const QString chinese = QStringLiteral("简体中文（中国大陆）");
// Matched against the end of a log line, so whatever precedes the level marker does not affect the
// count.
const QString switch_failed = QStringLiteral("[ERROR] - 语言切换失败");

// Keeps the order of the combo box, so comparing the result checks the position of each entry as
// well as its presence.
QStringList combo_entries(const Vorlix2 &v)
{
    QStringList entries;
    for (int i = 0; i < v.language_combo->count(); ++i)
        entries.append(v.language_combo->itemText(i));
    return entries;
}

// Counts the failures instead of only looking for one, which lets a test tell a single logged
// failure from a repeated one.
int failed_switches()
{
    int count = 0;
    for (const QString &line : log_lines()) {
        if (line.endsWith(switch_failed))
            ++count;
    }
    return count;
}

// Looks the text up in the application's installed translators, under the context "Vorlix2". Qt
// returns the source text itself when nothing matches, so a comparison with this result proves
// little unless the result is also known to differ from the source. An n of -1 means no plural
// form; zero or more selects one.
QString translated(const char *source, const char *disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("Vorlix2", source, disambiguation, n);
}

// The reminder's unit after its number of days, a plural form.
const char *const reminder_unit = "after the number of days on a reminder";

// One representative of the interface texts, read back from its widget.
using TextReader = std::function<QString(const Vorlix2 &)>;

// The list is taken by value, so the caller's list stays as it was. The index must exist already:
// nothing is appended here.
QStringList with_replaced(QStringList list, int index, const QString &value)
{
    list[index] = value;
    return list;
}

} // namespace

// Lets a std::function be stored in a test data column and fetched again with QFETCH. The macro
// specializes a Qt template and therefore has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(TextReader)

class tst_languages : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls the slot with the suffix _data first and then runs the test of the same name
    // once for each row. The two names must stay in step, or the test runs without its data.
    void combo_offers_languages_whose_files_exist_data();
    void combo_offers_languages_whose_files_exist();
    void isiNdebele_loads_the_file_of_nd();
    void file_added_later_is_appended_at_refresh();
    void file_removed_later_keeps_its_entry_and_fails_when_chosen();
    void path_like_codes_never_reach_the_file_system_data();
    void path_like_codes_never_reach_the_file_system();
    void only_codes_that_could_leave_the_folder_are_refused_data();
    void only_codes_that_could_leave_the_folder_are_refused();
    void ordinary_codes_are_file_names_data();
    void ordinary_codes_are_file_names();
    void unequal_lists_are_never_read_out_of_range_data();
    void unequal_lists_are_never_read_out_of_range();
    void name_list_without_the_chinese_name_data();
    void name_list_without_the_chinese_name();
    void switching_to_english_and_back_retranslates_data();
    void switching_to_english_and_back_retranslates();
    void floating_bar_units_follow_at_the_next_update();
    void corrupt_translation_is_logged_and_shows_chinese_data();
    void corrupt_translation_is_logged_and_shows_chinese();
    void choosing_the_same_entry_again_does_nothing();
};

void tst_languages::combo_offers_languages_whose_files_exist_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("language");

    // A null "stored" makes the test write the configuration without a language of its own, and
    // zh-CN is then expected.
    QTest::newRow("no lang folder") << QStringList() << QString() << QStringList{chinese} << chinese << "zh-CN";
    QTest::newRow("no lang folder, en stored") << QStringList() << "en" << QStringList{chinese} << chinese << "zh-CN";
    QTest::newRow("ja and en, table order")
        << QStringList{"ja", "en"} << "ja" << QStringList{"English", "日本語", chinese} << "日本語"
        << "ja";
    // The interface shows zh-CN for the run; "config.ini" keeps "ja" until
    // its file comes back (tst_file_keeping).
    QTest::newRow("ja stored without its file, en present")
        << QStringList{"en"} << "ja" << QStringList{"English", chinese} << chinese << "zh-CN";
    // Only the nr file exists here, yet the entry carries the name that nd also has. What happens
    // when it is chosen is checked in isiNdebele_loads_the_file_of_nd().
    QTest::newRow("only nr") << QStringList{"nr"} << QString() << QStringList{"isiNdebele", chinese} << chinese
                             << "zh-CN";
    // The source language is listed with or without a file, so planting one must not produce a
    // second entry.
    QTest::newRow("a zh-CN file changes nothing")
        << QStringList{"zh-CN"} << "zh-CN" << QStringList{chinese} << chinese << "zh-CN";
    QTest::newRow("zh-TW after the source language")
        << QStringList{"zh-TW"} << "zh-TW" << QStringList{chinese, "繁體中文（中國臺灣）"} << "繁體中文（中國臺灣）"
        << "zh-TW";
}

void tst_languages::combo_offers_languages_whose_files_exist()
{
    QFETCH(QStringList, files);
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QString, current);
    QFETCH(QString, language);

    TempWorkDir dir;
    // The files and the configuration have to be in place before the window is constructed,
    // because the combo box and the language are checked straight after construction.
    for (const QString &code : files)
        QVERIFY(plant_translation(code));
    if (stored.isEmpty())
        write_quiet_config();
    else
        write_quiet_config({{QStringLiteral("language"), stored}});
    Vorlix2 v;

    QCOMPARE(combo_entries(v), entries);
    QCOMPARE(v.language_combo->currentText(), current);
    QCOMPARE(v.language, language);
    // A stored language whose file is absent falls back to zh-CN without counting as a failed
    // switch.
    QCOMPARE(failed_switches(), 0);
    // The interface speaks the language that was settled on.
    if (language == QLatin1String("zh-CN")) {
        QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));
    } else {
        // Without this check the comparison below would also pass with no translation loaded,
        // since both sides would then be the Chinese source text.
        QVERIFY(translated("关闭设置") != QStringLiteral("关闭设置"));
        QCOMPARE(v.close_settings_button->text(), translated("关闭设置"));
    }
}

void tst_languages::isiNdebele_loads_the_file_of_nd()
{
    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("nr")));
    write_quiet_config();
    Vorlix2 v;
    QCOMPARE(failed_switches(), 0);

    // nd and nr share their name, and the first code with that name wins.
    v.language_combo->setCurrentText(QStringLiteral("isiNdebele"));
    QCOMPARE(v.language_combo->currentText(), QStringLiteral("isiNdebele"));
    QCOMPARE(v.language, QStringLiteral("nd"));
    // Only "lang/nr.qm" was planted. The entry is offered because of nr, but choosing it resolves
    // to nd, whose file does not exist, so exactly one failure is logged and the interface stays
    // Chinese.
    QCOMPARE(failed_switches(), 1);
    QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));
    // The choice is saved all the same.
    QVERIFY(read_text(QStringLiteral("config.ini")).split(QLatin1Char('\n')).contains(QStringLiteral("language=nd")));
}

void tst_languages::file_added_later_is_appended_at_refresh()
{
    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("ja")));
    write_quiet_config();
    Vorlix2 v;
    QCOMPARE(combo_entries(v), (QStringList{"日本語", chinese}));

    QVERIFY(plant_translation(QStringLiteral("en")));
    QVERIFY(plant_translation(QStringLiteral("zh-TW")));
    // Runs the load again on the living window; the files planted since construction are picked up
    // by this call.
    v.load_config();
    // New names go to the end, not to their place in the table.
    QCOMPARE(combo_entries(v), (QStringList{"日本語", chinese, "English", "繁體中文（中國臺灣）"}));
    // Adding entries must neither move the selection nor switch the language.
    QCOMPARE(v.language_combo->currentText(), chinese);
    QCOMPARE(v.language, QStringLiteral("zh-CN"));

    v.language_combo->setCurrentText(QStringLiteral("English"));
    QCOMPARE(v.language, QStringLiteral("en"));
    QCOMPARE(failed_switches(), 0);
    QCOMPARE(v.close_settings_button->text(), translated("关闭设置"));
}

void tst_languages::file_removed_later_keeps_its_entry_and_fails_when_chosen()
{
    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("en")));
    write_quiet_config();
    Vorlix2 v;
    QVERIFY(QFile::remove(QStringLiteral("lang/en.qm")));
    // The reload adds entries but does not take any away, so "English" remains although its file
    // is gone.
    v.load_config();
    QCOMPARE(combo_entries(v), (QStringList{"English", chinese}));

    v.language_combo->setCurrentText(QStringLiteral("English"));
    // The language takes the chosen code even though its file could not be loaded. Only the
    // failure count and the Chinese texts show that the switch did not work.
    QCOMPARE(v.language, QStringLiteral("en"));
    QCOMPARE(failed_switches(), 1);
    QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));
}

void tst_languages::only_codes_that_could_leave_the_folder_are_refused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("taken");

    QTest::newRow("en") << "en" << true;
    QTest::newRow("zh-CN") << "zh-CN" << true;
    QTest::newRow("pt_BR") << "pt_BR" << true;
    QTest::newRow("zh_Hans") << "zh_Hans" << true;
    QTest::newRow("sr@latin") << "sr@latin" << true;
    // A single dot inside a code is accepted; the rows below refuse ".." both alone and as part of
    // a path.
    QTest::newRow("a dot") << "de.old" << true;
    // A trailing blank is accepted as well: the check is about leaving the folder, not about
    // well-formed codes.
    QTest::newRow("a blank") << "zh-CN " << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("..") << ".." << false;
    QTest::newRow("../x") << "../x" << false;
    QTest::newRow("x/..") << "x/.." << false;
    QTest::newRow("slash") << "en/ja" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    // The doubled backslash is C++ escaping; the code under test holds a single one.
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("backslash alone") << "en\\ja" << false;
    QTest::newRow("line feed") << "en\n" << false;
    // Put together from parts because a plain C string would end at the NUL and the row would test
    // "en" alone. The outer QString() gives the value the exact type of the column even where +
    // yields a string-builder expression.
    QTest::newRow("NUL") << QString(QStringLiteral("en") + QChar(0) + QStringLiteral("x")) << false;
    QTest::newRow("DEL") << QString(QStringLiteral("en") + QChar(0x7f)) << false;
}

void tst_languages::only_codes_that_could_leave_the_folder_are_refused()
{
    QFETCH(QString, code);
    QFETCH(bool, taken);
    QCOMPARE(is_safe_language_code(code), taken);
}

void tst_languages::ordinary_codes_are_file_names_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");

    QTest::newRow("pt_BR") << "pt_BR"
                           << "português (Brasil)";
    QTest::newRow("zh_Hans") << "zh_Hans"
                             << "中文（简体）";
    QTest::newRow("sr@latin") << "sr@latin"
                              << "srpski (latinica)";
}

// A code added to the table in "config.ini" whose file is present is offered,
// chosen at the load and its file loaded.
void tst_languages::ordinary_codes_are_file_names()
{
    QFETCH(QString, code);
    QFETCH(QString, name);

    TempWorkDir dir;
    // The file bears the new code's name but holds the English translation, so a successful load
    // can be recognized by English texts.
    QVERIFY(plant_file(QStringLiteral("lang/") + code + QStringLiteral(".qm"), QStringLiteral("en")));
    // Codes and names are paired by position, so each is appended at the same end of its list.
    // That also places the new entry after the Chinese one in the combo box.
    write_quiet_config({{QStringLiteral("LanguageCodeList"), builtin_language_codes() + QStringList{code}},
                        {QStringLiteral("LanguageNameList"), builtin_language_names() + QStringList{name}},
                        {QStringLiteral("language"), code}});
    // Created before the window so that it is already there for message boxes raised during
    // construction.
    MessageBoxCatcher boxes;
    Vorlix2 v;

    QCOMPARE(combo_entries(v), (QStringList{chinese, name}));
    QCOMPARE(v.language_combo->currentText(), name);
    QCOMPARE(v.language, code);
    QCOMPARE(failed_switches(), 0);
    QCOMPARE(v.close_settings_button->text(), translated("关闭设置"));
    QVERIFY(v.close_settings_button->text() != QStringLiteral("关闭设置"));
    v.save_config();
    // Read through a separate QSettings object, which checks what was written to the file and not
    // the window's own member.
    QCOMPARE(QSettings(QStringLiteral("config.ini"), QSettings::IniFormat).value(QStringLiteral("language")).toString(),
             code);
    QVERIFY(boxes.boxes.isEmpty());
}

void tst_languages::path_like_codes_never_reach_the_file_system_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("failures");

    const QStringList codes = builtin_language_codes();
    const QStringList names = builtin_language_names();

    // "./lang/../../x.qm" and "./lang/../x.qm" both exist and hold a good
    // (Japanese) translation: a code that reached the file system would load it.
    QTest::newRow("stored ../../x, not in the table")
        << codes << names << QStringList() << "../../x" << QString() << QStringList{chinese} << "zh-CN" << 0;
    // The path-like code comes first and shares the name "English" with en, whose file makes that
    // name appear. The stored code thus selects a visible entry, "../../x" becomes the language,
    // and the load is refused with one logged failure.
    QTest::newRow("stored ../../x named like an offered language")
        << (QStringList{"../../x"} + codes) << (QStringList{"English"} + names) << QStringList{"en"} << "../../x"
        << QString() << QStringList{"English", chinese} << "../../x" << 1;
    // Here the code has a name of its own. "lang/../x.qm" exists, but the entry "Planted" must
    // still not be offered, and the stored code falls back to zh-CN without a failure.
    QTest::newRow("code ../x with a planted x.qm is not offered")
        << (codes + QStringList{"../x"}) << (names + QStringList{"Planted"}) << QStringList() << "../x" << QString()
        << QStringList{chinese} << "zh-CN" << 0;
    // The window starts in Chinese; choosing "English" then finds the first code with that name,
    // which is "../x" and not en.
    QTest::newRow("code ../x chosen through a shared name")
        << (QStringList{"../x"} + codes) << (QStringList{"English"} + names) << QStringList{"en"} << "zh-CN"
        << "English" << QStringList{"English", chinese} << "../x" << 1;
}

void tst_languages::path_like_codes_never_reach_the_file_system()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, names);
    QFETCH(QStringList, files);
    QFETCH(QString, stored);
    QFETCH(QString, choose);
    QFETCH(QStringList, entries);
    QFETCH(QString, language);
    QFETCH(int, failures);

    TempWorkDir dir;
    // Work two folders down, so that both "../x" and "../../x" stay inside
    // the temporary directory.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a/b/lang")));
    QVERIFY(QDir::setCurrent(dir.file(QStringLiteral("a/b"))));
    // Seen from "a/b", this file is "lang/../x.qm" and the next one, in "a", is "lang/../../x.qm".
    QVERIFY(plant_file(QStringLiteral("x.qm"), QStringLiteral("ja")));
    QVERIFY(plant_file(QStringLiteral("../x.qm"), QStringLiteral("ja")));
    // Confirms that both paths lead to real files. Otherwise the test could pass merely because
    // there was nothing to load.
    QVERIFY(QFile::exists(QStringLiteral("./lang/../x.qm")));
    QVERIFY(QFile::exists(QStringLiteral("./lang/../../x.qm")));
    for (const QString &code : files)
        QVERIFY(plant_translation(code));
    write_quiet_config({{QStringLiteral("LanguageCodeList"), codes},
                        {QStringLiteral("LanguageNameList"), names},
                        {QStringLiteral("language"), stored}});

    Vorlix2 v;
    // With an empty "choose", any expected failure has to come from constructing the window with
    // the stored code.
    if (!choose.isEmpty())
        v.language_combo->setCurrentText(choose);

    QCOMPARE(combo_entries(v), entries);
    QCOMPARE(v.language, language);
    QCOMPARE(failed_switches(), failures);
    // Neither planted file was loaded: the interface stays Chinese.
    QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));
    QCOMPARE(v.on_top_radio->text(), QStringLiteral("悬浮条置顶"));
    // Asks the application directly, so a Japanese translation that was installed but not yet
    // shown by the widgets would be noticed too.
    QCOMPARE(translated("关闭设置"), QStringLiteral("关闭设置"));
}

void tst_languages::unequal_lists_are_never_read_out_of_range_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("language");

    const QStringList codes = builtin_language_codes();
    const QStringList names = builtin_language_names();
    // The cut lengths below depend on these two positions. If the built-in table changes, these
    // checks fail first and the rows need new numbers.
    QCOMPARE(codes.indexOf(QStringLiteral("en")), 37);
    QCOMPARE(codes.indexOf(QStringLiteral("ja")), 74);

    // en, ja and zh-TW files are present in every row.
    QTest::newRow("names end before en") << codes << names.mid(0, 30) << "ja" << QStringList{chinese} << chinese
                                         << "zh-CN";
    // mid(0, 75) keeps positions 0 to 74, so ja at 74 is the last code with a name. The stored
    // zh-TW lies beyond that and has none; the first entry, English, is expected instead.
    QTest::newRow("names end after ja") << codes << names.mid(0, 75) << "zh-TW"
                                        << QStringList{"English", "日本語", chinese} << "English"
                                        << "en";
    // Keeps codes 0 to 39, which include en at 37 but neither ja nor zh-CN. With its code missing,
    // the Chinese entry is not offered either, and English is the only choice left.
    QTest::newRow("codes end before ja") << codes.mid(0, 40) << names << "ja" << QStringList{"English"} << "English"
                                         << "en";
    // The Chinese entry does not depend on the name list, so it is still there when that list is
    // empty. The stored en has a file but no name and cannot be selected.
    QTest::newRow("no names at all") << codes << QStringList() << "en" << QStringList{chinese} << chinese << "zh-CN";
}

void tst_languages::unequal_lists_are_never_read_out_of_range()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, names);
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QFETCH(QString, current);
    QFETCH(QString, language);

    TempWorkDir dir;
    for (const char *code : {"en", "ja", "zh-TW"})
        QVERIFY(plant_translation(QString::fromLatin1(code)));
    write_quiet_config({{QStringLiteral("LanguageCodeList"), codes},
                        {QStringLiteral("LanguageNameList"), names},
                        {QStringLiteral("language"), stored}});
    Vorlix2 v;

    // The lists are kept as they were stored, neither cut nor padded to equal length, so code that
    // pairs them has to check both lengths.
    QCOMPARE(v.LanguageCodeList, codes);
    QCOMPARE(v.LanguageNameList, names);
    QCOMPARE(combo_entries(v), entries);
    QCOMPARE(v.language_combo->currentText(), current);
    QCOMPARE(v.language, language);
    QCOMPARE(failed_switches(), 0);

    // Every entry can be chosen; each lands on a code the lists pair with it.
    for (const QString &entry : entries) {
        v.language_combo->setCurrentText(entry);
        // The Chinese entry is located by its code because the shortened name list may lack its
        // name; the others are located by name. In the row "names end after ja", for example,
        // "English" gives 37 and so the code en.
        const int position = entry == chinese ? codes.indexOf(QStringLiteral("zh-CN")) : names.indexOf(entry);
        // A name past the end of the code list must not be offered at all, hence the upper bound.
        QVERIFY(position >= 0 && position < codes.size());
        QCOMPARE(v.language, codes.at(position));
        if (v.language == QLatin1String("zh-CN"))
            QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));
        else
            QCOMPARE(v.close_settings_button->text(), translated("关闭设置"));
    }
    QCOMPARE(failed_switches(), 0);
}

void tst_languages::name_list_without_the_chinese_name_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("no files") << QStringList() << QStringList{chinese};
    QTest::newRow("en present") << QStringList{"en"} << QStringList{"English", chinese};
}

void tst_languages::name_list_without_the_chinese_name()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, entries);

    TempWorkDir dir;
    for (const QString &code : files)
        QVERIFY(plant_translation(code));
    const QStringList codes = builtin_language_codes();
    const int zh = codes.indexOf(QStringLiteral("zh-CN"));
    QVERIFY(zh >= 0);
    // Replacing the name at the position of zh-CN removes the fixed Chinese name from the list
    // while both lists keep their length.
    const QStringList names = with_replaced(builtin_language_names(), zh, QStringLiteral("中文"));
    write_quiet_config({{QStringLiteral("LanguageNameList"), names}, {QStringLiteral("language"), "zh-CN"}});
    Vorlix2 v;

    // The source language is offered under its fixed name, and the stored
    // zh-CN keeps the interface Chinese.
    QCOMPARE(combo_entries(v), entries);
    QCOMPARE(v.language_combo->currentText(), chinese);
    QCOMPARE(v.language, QStringLiteral("zh-CN"));
    QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));

    // Away and back again.
    if (entries.contains(QStringLiteral("English"))) {
        v.language_combo->setCurrentText(QStringLiteral("English"));
        QCOMPARE(v.language, QStringLiteral("en"));
        QCOMPARE(v.close_settings_button->text(), translated("关闭设置"));
        // Going back works through the fixed name, although a lookup of that name in the
        // configured list finds nothing.
        v.language_combo->setCurrentText(chinese);
        QCOMPARE(v.language, QStringLiteral("zh-CN"));
        QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));
    }
    QCOMPARE(failed_switches(), 0);
}

void tst_languages::switching_to_english_and_back_retranslates_data()
{
    // Serves both as the key for the translation lookup and as the text expected while the
    // interface is Chinese.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("disambiguation");
    // Called on the same window before the switch, in English and after the return. The lambdas
    // are wrapped in TextReader because a value must have exactly the type of its column.
    QTest::addColumn<TextReader>("read");

    QTest::newRow("tray: settings") << "设置" << QString()
                                    << TextReader([](const Vorlix2 &v) { return v.settings_action->text(); });
    QTest::newRow("tray: refresh") << "刷新" << QString()
                                   << TextReader([](const Vorlix2 &v) { return v.refresh_action->text(); });
    QTest::newRow("tray: start at login")
        << "开机启动" << QString() << TextReader([](const Vorlix2 &v) { return v.autostart_action->text(); });
    QTest::newRow("tray: quit") << "退出" << QString()
                                << TextReader([](const Vorlix2 &v) { return v.quit_action->text(); });
    QTest::newRow("text group title") << "文本和时间" << QString()
                                      << TextReader([](const Vorlix2 &v) { return v.text_group->title(); });
    QTest::newRow("reminder group title")
        << "全屏提醒" << QString() << TextReader([](const Vorlix2 &v) { return v.reminder_group->title(); });
    QTest::newRow("bar group title") << "悬浮条设置" << QString()
                                     << TextReader([](const Vorlix2 &v) { return v.bar_group->title(); });
    QTest::newRow("caption") << "悬浮条文本：" << QString()
                             << TextReader([](const Vorlix2 &v) { return v.SmallWindow_text_caption->text(); });
    QTest::newRow("placeholder") << "全屏提醒小文本" << QString() << TextReader([](const Vorlix2 &v) {
        return v.BigWindow_small_text_edit->placeholderText();
    });
    QTest::newRow("spin prefix") << "剩余天数≤ " << QString()
                                 << TextReader([](const Vorlix2 &v) { return v.heartbeat_sound_days_spin->prefix(); });
    QTest::newRow("spin suffix") << " 天时播放倒计时提醒音" << QString()
                                 << TextReader([](const Vorlix2 &v) { return v.countdown_sound_days_spin->suffix(); });
    QTest::newRow("check box") << "显示悬浮条" << QString()
                               << TextReader([](const Vorlix2 &v) { return v.is_show_SmallWindow_check->text(); });
    QTest::newRow("radio button") << "悬浮条位于右上" << QString()
                                  << TextReader([](const Vorlix2 &v) { return v.position_right_radio->text(); });
    QTest::newRow("preview button") << "预览" << QString()
                                    << TextReader([](const Vorlix2 &v) { return v.preview_button->text(); });
    QTest::newRow("close button") << "关闭设置" << QString()
                                  << TextReader([](const Vorlix2 &v) { return v.close_settings_button->text(); });
    QTest::newRow("remaining label") << "还剩" << QString()
                                     << TextReader([](const Vorlix2 &v) { return v.remaining_label->text(); });
    // The configuration's countdown is years ahead: many days, the unit's
    // form of two and more.
    QTest::newRow("days unit of the reminder")
        << "天" << reminder_unit << TextReader([](const Vorlix2 &v) { return v.days_unit_label->text(); });
}

void tst_languages::switching_to_english_and_back_retranslates()
{
    QFETCH(QString, source);
    QFETCH(QString, disambiguation);
    QFETCH(TextReader, read);

    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("en")));
    // A countdown ahead: the reminder's page counts its days.
    write_quiet_config({{QStringLiteral("targetDateTime"), QStringLiteral("2099-06-07 09:00:00")}});
    Vorlix2 v;
    QCOMPARE(read(v), source);

    v.language_combo->setCurrentText(QStringLiteral("English"));
    QCOMPARE(v.language, QStringLiteral("en"));
    // The byte arrays are named variables because translated() receives bare pointers into them,
    // which have to stay valid during the call.
    const QByteArray source_utf8 = source.toUtf8();
    const QByteArray disambiguation_utf8 = disambiguation.toUtf8();
    // Only the reminder's unit has a plural form. The lookup uses 2 to get the form that the many
    // days until 2099 also take; the other texts pass -1.
    const bool plural = disambiguation == QLatin1String(reminder_unit);
    const QString english = translated(
        source_utf8.constData(), disambiguation.isEmpty() ? nullptr : disambiguation_utf8.constData(), plural ? 2 : -1);
    // Tells a text missing from the translation apart from a widget that was not retranslated,
    // which the next comparison would report.
    QVERIFY2(english != source, "the English translation lacks this text");
    QCOMPARE(read(v), english);
    if (!disambiguation.isEmpty()) {
        // The two days units are told apart by their disambiguation.
        QVERIFY(translated("天", "Floating Bar") != english);
    }

    v.language_combo->setCurrentText(chinese);
    QCOMPARE(v.language, QStringLiteral("zh-CN"));
    QCOMPARE(read(v), source);
    QCOMPARE(failed_switches(), 0);
}

void tst_languages::floating_bar_units_follow_at_the_next_update()
{
    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("en")));
    write_quiet_config();
    Vorlix2 v;

    // One day, two hours, three minutes and four seconds.
    v.targetDateTime = v.now.addSecs(93784);
    v.update_SmallWindow();
    const QString chinese_text = QStringLiteral(" 距会考还剩：1天2时3分4秒 ");
    QCOMPARE(v.SmallWindow_label->text(), chinese_text);

    v.language_combo->setCurrentText(QStringLiteral("English"));
    // The bar keeps its text until its next update.
    QCOMPARE(v.SmallWindow_label->text(), chinese_text);
    v.update_SmallWindow();
    // Only the units are looked up; the leading text stays Chinese in the expected string. The
    // seconds unit includes its trailing blank in the lookup key.
    const QString english_text = QStringLiteral(" 距会考还剩：") + QStringLiteral("1") +
                                 translated("天", "Floating Bar") + QStringLiteral("2") + translated("时") +
                                 QStringLiteral("3") + translated("分") + QStringLiteral("4") + translated("秒 ");
    QVERIFY(translated("天", "Floating Bar") != QStringLiteral("天"));
    // Both units have the same source text and are separated only by their disambiguation, so one
    // must not be used for the other.
    QVERIFY(translated("天", "Floating Bar") != translated("天", reminder_unit, 2));
    QCOMPARE(v.SmallWindow_label->text(), english_text);

    v.language_combo->setCurrentText(chinese);
    // The delay holds in both directions: the English units remain until the bar is updated again.
    QCOMPARE(v.SmallWindow_label->text(), english_text);
    v.update_SmallWindow();
    QCOMPARE(v.SmallWindow_label->text(), chinese_text);
}

void tst_languages::corrupt_translation_is_logged_and_shows_chinese_data()
{
    QTest::addColumn<QString>("corrupt"); // code whose file is random bytes
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("language");

    QTest::newRow("stored") << "en"
                            << "en" << QString() << "en";
    QTest::newRow("chosen") << "en"
                            << "zh-CN"
                            << "English"
                            << "en";
    // Loading discards what the translator held, so English goes too.
    QTest::newRow("chosen after a working language") << "ja"
                                                     << "en"
                                                     << "日本語"
                                                     << "ja";
}

void tst_languages::corrupt_translation_is_logged_and_shows_chinese()
{
    QFETCH(QString, corrupt);
    QFETCH(QString, stored);
    QFETCH(QString, choose);
    QFETCH(QString, language);

    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("en")));
    // The fixed seed produces the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(20250601);
    QByteArray noise(4096, Qt::Uninitialized);
    // Writes each of the 4096 bytes, which were allocated without being initialized; bounded(256)
    // yields 0 to 255.
    for (char &byte : noise)
        byte = static_cast<char>(random.bounded(256));
    // Must follow the planting of en: where en is the corrupt code, this overwrites the good file,
    // and the reverse order would undo the damage.
    write_bytes(QStringLiteral("lang/") + corrupt + QStringLiteral(".qm"), noise);
    write_quiet_config({{QStringLiteral("language"), stored},
                        {QStringLiteral("targetDateTime"), QStringLiteral("2099-06-07 09:00:00")}});
    Vorlix2 v;
    if (!choose.isEmpty()) {
        // With a choice to come, construction itself must succeed, so the one failure counted
        // below belongs to the switch.
        QCOMPARE(failed_switches(), 0);
        // The corrupt file is still offered, since its contents are not examined for the list.
        // Without the entry, setCurrentText() could leave the selection alone and the later checks
        // would mislead.
        QVERIFY(v.language_combo->findText(choose) >= 0);
        v.language_combo->setCurrentText(choose);
    }

    QCOMPARE(v.language, language);
    QCOMPARE(failed_switches(), 1);
    // A button, a tray action and the plural unit are read to see that the whole interface is
    // Chinese, including the row where English was shown before.
    QCOMPARE(v.close_settings_button->text(), QStringLiteral("关闭设置"));
    QCOMPARE(v.settings_action->text(), QStringLiteral("设置"));
    QCOMPARE(v.days_unit_label->text(), QStringLiteral("天"));
}

void tst_languages::choosing_the_same_entry_again_does_nothing()
{
    TempWorkDir dir;
    QVERIFY(plant_translation(QStringLiteral("en")));
    write_quiet_config();
    Vorlix2 v;

    v.language_combo->setCurrentText(QStringLiteral("English"));
    const QStringList log_before = log_lines();
    const QByteArray config_before = read_bytes(QStringLiteral("config.ini"));
    // The first choice has saved the configuration exactly once. Both snapshots are taken after
    // that write, so any later difference comes from choosing again.
    QCOMPARE(count_log_ending(QStringLiteral("[INFO] - 配置文件写入成功！")), 1);

    v.language_combo->setCurrentText(QStringLiteral("English"));
    v.language_combo->setCurrentIndex(v.language_combo->currentIndex());
    // Comparing the whole log also catches a repeated save that writes identical bytes, because
    // each successful write adds a line.
    QCOMPARE(log_lines(), log_before);
    QCOMPARE(read_bytes(QStringLiteral("config.ini")), config_before);
    QCOMPARE(v.language, QStringLiteral("en"));
}

// Provides main() with the application object that the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_languages)
#include "tst_languages.moc"
