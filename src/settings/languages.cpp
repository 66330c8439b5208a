#include "app/vorlix2.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include "app/all_users.h"
#include "settings/settings_math.h"

namespace {

const QString source_language = QStringLiteral("zh-CN");
const QString source_language_name = QStringLiteral("简体中文（中国大陆）");

} // namespace

// Offers every language of the table whose translation file exists, plus the
// source language, appending only names not offered yet.
void Vorlix2::fill_language_combo()
{
    const QString folder = lang_folder();
    for (int i = 0; i < LanguageCodeList.size(); ++i) {
        const QString &code = LanguageCodeList.at(i);
        if (code == source_language) {
            if (language_combo->findText(source_language_name) < 0)
                language_combo->addItem(source_language_name);
            continue;
        }
        // Hand-edited lists may differ in length, and a code forms a path:
        // entries without a name or with an unsafe code are skipped.
        if (i >= LanguageNameList.size() || !is_safe_language_code(code))
            continue;
        const QString &name = LanguageNameList.at(i);
        if (QFile::exists(translation_file(code, folder)) && language_combo->findText(name) < 0)
            language_combo->addItem(name);
    }
}

// Makes the combo box show the configured language when it is offered.
void Vorlix2::select_configured_language()
{
    const int i = LanguageCodeList.indexOf(language);
    if (i >= 0 && i < LanguageNameList.size() && language_combo->findText(LanguageNameList.at(i)) >= 0)
        language_combo->setCurrentText(LanguageNameList.at(i));
    else if (language == source_language)
        // The source language is offered under its fixed name, whatever the
        // (hand-edited) name list calls it.
        language_combo->setCurrentText(source_language_name);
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
    language_combo->setCurrentText(source_language_name);
}

void Vorlix2::switch_language()
{
    // The fixed name of the source language always stands for zh-CN (the
    // combo box offers it only for that code, whatever a hand-edited name list
    // says); any other name missing from the list keeps the current language.
    const QString name = language_combo->currentText();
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
