// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QSignalBlocker>
#include <QTranslator>

#include "app/all_users.h"
#include "settings/settings_math.h"

namespace {

const QString source_language = QStringLiteral("zh-CN");
const QString source_language_name = QStringLiteral("简体中文（中国大陆）");

} // namespace

// Offers every language of the table whose translation file exists, plus the
// source language, appending only names not offered yet. The first name
// offered is the choice until another is made. The chooser on the settings
// page, once built, lists the same.
void Vorlix2::fill_language_combo()
{
    const QString folder = lang_folder();
    for (int i = 0; i < LanguageCodeList.size(); ++i) {
        const QString &code = LanguageCodeList.at(i);
        if (code == source_language) {
            if (!language_choices.contains(source_language_name))
                language_choices.append(source_language_name);
            continue;
        }
        // Hand-edited lists may differ in length, and a code forms a path:
        // entries without a name or with an unsafe code are skipped.
        if (i >= LanguageNameList.size() || !is_safe_language_code(code))
            continue;
        const QString &name = LanguageNameList.at(i);
        if (!language_choices.contains(name) && QFile::exists(translation_file(code, folder)))
            language_choices.append(name);
    }
    if (language_choice.isEmpty() && !language_choices.isEmpty())
        language_choice = language_choices.first();
    show_language_choices();
}

// A name that is not offered changes nothing.
void Vorlix2::choose_language_entry(const QString &name)
{
    if (language_choices.contains(name))
        language_choice = name;
}

// The chooser on a built page: the names offered, at the choice. Filling it
// is no choice of the user's.
void Vorlix2::show_language_choices()
{
    if (!language_combo)
        return;
    const QSignalBlocker quiet(language_combo);
    for (int i = int(language_combo->count()); i < language_choices.size(); ++i)
        language_combo->addItem(language_choices.at(i));
    language_combo->setCurrentText(language_choice);
}

// The configured language becomes the choice when it is offered.
void Vorlix2::select_configured_language()
{
    const int i = LanguageCodeList.indexOf(language);
    if (i >= 0 && i < LanguageNameList.size() && language_choices.contains(LanguageNameList.at(i)))
        choose_language_entry(LanguageNameList.at(i));
    else if (language == source_language)
        // The source language is offered under its fixed name, whatever the
        // (hand-edited) name list calls it.
        choose_language_entry(source_language_name);
    show_language_choices();
}

// The configured language offered by no file: its code stays what
// "config.ini" holds (language_kept), and the interface shows the source
// language for this run; the language comes back with its file.
void Vorlix2::keep_language_without_file(bool report)
{
    const QString before = language_kept;
    language_kept.clear();
    const int i = LanguageCodeList.indexOf(language);
    if (language == source_language || i < 0 || i >= LanguageNameList.size() || !is_safe_language_code(language) ||
        QFile::exists(translation_file(language, lang_folder())))
        return;
    language_kept = language;
    if (report || language_kept != before)
        write_log(QStringLiteral("WARNING"),
                  QStringLiteral("语言文件不存在：lang/%1.qm，本次运行界面使用 zh-CN").arg(language_kept));
    choose_language_entry(source_language_name);
    show_language_choices();
}

void Vorlix2::switch_language()
{
    // The fixed name of the source language always stands for zh-CN (the
    // combo box offers it only for that code, whatever a hand-edited name list
    // says); any other name missing from the list keeps the current language.
    const QString name = language_choice;
    const int i = LanguageNameList.indexOf(name);
    if (name == source_language_name)
        language = source_language;
    else if (i >= 0 && i < LanguageCodeList.size())
        language = LanguageCodeList.at(i);

    if (language == source_language) {
        QCoreApplication::removeTranslator(translator);
    } else if (is_safe_language_code(language) && translator->load(translation_file(language, lang_folder()))) {
        QCoreApplication::installTranslator(translator);
    } else {
        // An unsafe code never reaches the file system; like a missing file it
        // leaves the source texts in place.
        if (!is_safe_language_code(language))
            QCoreApplication::removeTranslator(translator);
        write_log(QStringLiteral("ERROR"), QStringLiteral("语言切换失败"));
    }
    retranslate();
}
