// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/first_run_language.h"

namespace {

// Picks the first start's language in two steps: the locale gives a wanted code, then `offered`
// decides between that code and the fallbacks.
QString wanted_language(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Japanese:
        return QStringLiteral("ja");
    case QLocale::Chinese:
        switch (locale.territory()) {
        case QLocale::Taiwan:
        case QLocale::HongKong:
        case QLocale::Macao:
            return QStringLiteral("zh-TW");
        default:
            // The script decides only outside the three territories above, so traditional
            // characters set for Singapore still give "zh-TW".
            return locale.script() == QLocale::TraditionalHanScript ? QStringLiteral("zh-TW") : QStringLiteral("zh-CN");
        }
    default:
        return QStringLiteral("en");
    }
}

} // namespace

QString first_run_language(const QLocale &locale, const std::function<bool(const QString &code)> &offered)
{
    const QString source = QStringLiteral("zh-CN");
    const QString wanted = wanted_language(locale);
    // The source language is accepted without asking `offered`, which may be empty; then every
    // other wish ends at "zh-CN".
    if (wanted == source || (offered && offered(wanted)))
        return wanted;
    if (locale.language() == QLocale::Chinese)
        return source;
    const QString english = QStringLiteral("en");
    return offered && offered(english) ? english : source;
}
