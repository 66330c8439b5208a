// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QFile>
#include <QLocale>

#include "app/all_users.h"
#include "countdown/countdown_texts.h"
#include "persistence/config_keys.h"
#include "persistence/first_run.h"
#include "persistence/first_run_language.h"
#include "settings/settings_math.h"

// The first-run branch of the configuration load: no "config.ini" yet. The
// page it brings up is countdown/welcome_page.cpp's.
void Vorlix2::show_welcome_page()
{
    // Reached by a Refresh, the handlers are connected: the language switch
    // would save, and so rewrite "timelist" before it is read below. Only the
    // branch's own save at the end writes.
    const bool outer_load = config_loading;
    config_loading = true;

    // Unless the administrator chose it.
    if (!config_keys_held_elsewhere.contains(QStringLiteral("language")))
        language = first_run_language(QLocale::system(), [this](const QString &code) {
            return LanguageCodeList.contains(code) && is_safe_language_code(code) &&
                   QFile::exists(translation_file(code, lang_folder()));
        });
    fill_language_combo();
    select_configured_language();
    switch_language();
    take_language_default_texts();

    // A built-in target that has passed would greet a new user with a count
    // of negative days.
    if (!config_keys_held_elsewhere.contains(QStringLiteral("targetDateTime")))
        targetDateTime = first_run_target(targetDateTime, QDateTime::currentDateTime());
    show_settings_values();

    create_welcome_page();
    hide();

    // A "timelist" beside a missing "config.ini" is the user's: it is read,
    // never overwritten; a missing one is made from the list in memory.
    read_timelist();
    read_countdowns();
    config_loading = false;
    save_config();
    config_loading = outer_load;

    open_welcome_page();
}

// The first start writes the texts of the bar and the reminder in its
// language (a built page shows them with the other values). Texts that are
// not the built-in ones came from a file the user kept (a Refresh after
// "config.ini" was removed runs this branch on them): they stay as they are.
void Vorlix2::take_language_default_texts()
{
    const auto built_in = [](const char *key) {
        return config_key(QString::fromLatin1(key))->default_value.toString();
    };
    const Countdown defaults = default_countdown_texts();
    if (SmallWindow_text == built_in("SmallWindow_text"))
        SmallWindow_text = defaults.bar_text;
    if (BigWindow_text == built_in("BigWindow_text"))
        BigWindow_text = defaults.reminder_text;
    if (BigWindow_small_text == built_in("BigWindow_small_text"))
        BigWindow_small_text = defaults.small_text;
}
