#include "app/vorlix2.h"

#include <QLocale>

#include "persistence/first_run.h"

// The first-run branch of the configuration load: no "config.ini" yet. The
// page it brings up is countdown/welcome_page.cpp's.
void Vorlix2::show_welcome_page()
{
    // Reached by a Refresh, the handlers are connected: the language switch
    // would save, and so rewrite "timelist" before it is read below. Only the
    // branch's own save at the end writes.
    const bool outer_load = config_loading;
    config_loading = true;

    // Unless the administrator chose them.
    if (!config_keys_held_elsewhere.contains(QStringLiteral("language")))
        language = QLocale::system().language() == QLocale::Chinese ? QStringLiteral("zh-CN") : QStringLiteral("en");
    fill_language_combo();
    select_configured_language();
    switch_language();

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
    config_loading = false;
    save_config();
    config_loading = outer_load;

    open_welcome_page();
}
