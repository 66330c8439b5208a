// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/policy_check.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

#include "persistence/config_text.h"
#include "persistence/countdowns_lines.h"
#include "persistence/timelist_text.h"

namespace {

// An INI file's text as the registry would give it: a text for a single
// value, a list for a list (as "config.ini" reads them).
QVariant as_typed(const PolicyValue &value, bool list)
{
    if (!value.stored_text)
        return value.value;
    return ini_value_as(list ? ConfigKind::TextList : ConfigKind::Text, value.value.toByteArray());
}

std::optional<qint64> number_of(const QVariant &value)
{
    if (is_integer_value(value)) {
        // toLongLong would wrap a larger unsigned number to a negative one, so it is refused
        // first.
        if (value.metaType().id() == QMetaType::ULongLong &&
            value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    }
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    // Eighteen digits always fit a qint64, whose maximum has nineteen, so toLongLong below cannot
    // overflow; "+07" gives 7, while "0x7" and "7.0" are refused.
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]{1,18}\\z"));
    const QString text = value.toString().trimmed();
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

std::optional<bool> boolean_of(const QVariant &value)
{
    if (is_integer_value(value)) {
        const std::optional<qint64> number = number_of(value);
        // An empty optional equals neither number, so it is refused along with 2 or -1, which are
        // not read as true.
        if (number == 0 || number == 1)
            return *number == 1;
        return std::nullopt;
    }
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// A list's items as a source gives them: an INI list or REG_MULTI_SZ, or one
// text (REG_SZ, an INI value without a comma); one empty text is no item.
std::optional<QStringList> list_items(const PolicyValue &value)
{
    // nullopt means a value of the wrong type, an empty list means a list set to hold nothing;
    // policy_times and policy_countdowns pass this difference on to their callers.
    const QVariant typed = as_typed(value, true);
    QStringList items;
    if (typed.metaType().id() == QMetaType::QStringList)
        items = typed.toStringList();
    else if (typed.metaType().id() == QMetaType::QString)
        items = QStringList{typed.toString()};
    else
        return std::nullopt;
    // One empty text (an INI key with nothing after '='): none.
    if (items.size() == 1 && items.first().trimmed().isEmpty())
        items.clear();
    return items;
}

} // namespace

// One constant for the whole program, made at the first call, so the reference stays valid for
// later callers.
const QString &policy_timelist_key()
{
    static const QString key = QStringLiteral("timelist");
    return key;
}

const QString &policy_countdowns_key()
{
    static const QString key = QStringLiteral("countdowns");
    return key;
}

// config.ini's table is searched first, so its row wins if both tables hold the name. The pointer
// leads into the table itself and is not the caller's to delete.
const ConfigKey *policy_key(const QString &name, Qt::CaseSensitivity names)
{
    for (const QList<ConfigKey> *table : {&config_key_table(), &administrator_key_table()})
        for (const ConfigKey &key : *table)
            if (key.name.compare(name, names) == 0)
                return &key;
    return nullptr;
}

// Gives the program's spelling, so that later look-ups can compare with case: "TIMELIST" asked for
// without regard to case comes back as "timelist".
QString policy_key_name(const QString &name, Qt::CaseSensitivity names)
{
    if (const ConfigKey *key = policy_key(name, names))
        return key->name;
    for (const QString *key : {&policy_timelist_key(), &policy_countdowns_key()})
        if (key->compare(name, names) == 0)
            return *key;
    return QString();
}

QVariant policy_member_value(const ConfigKey &key, const PolicyValue &value)
{
    const QVariant typed = as_typed(value, key.kind == ConfigKind::TextList);
    if (!typed.isValid())
        return QVariant();
    switch (key.kind) {
    case ConfigKind::Boolean: {
        const std::optional<bool> flag = boolean_of(typed);
        // Tests whether there is a flag, not what it is: false still gives a valid QVariant.
        return flag ? QVariant(*flag) : QVariant();
    }
    case ConfigKind::Integer: {
        const std::optional<qint64> number = number_of(typed);
        // Checked before the cast to int, which would turn the DWORD 4294967295 into -1.
        if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
            return QVariant();
        const QVariant checked = config_member_value(key, int(*number));
        // Clamped or cut to 16 bits: not the value that was set.
        if (!checked.isValid() || checked.toLongLong() != *number)
            return QVariant();
        return checked;
    }
    case ConfigKind::Text:
    case ConfigKind::DateTime: {
        if (typed.metaType().id() != QMetaType::QString)
            return QVariant();
        const QVariant checked = config_member_value(key, typed);
        // A date is not compared with its text; whether config_member_value gave a valid value
        // decides.
        if (key.kind == ConfigKind::Text && checked.toString() != typed.toString())
            return QVariant(); // longer than the row keeps
        return checked;
    }
    case ConfigKind::TextList:
        // Handed on with whatever type as_typed gave it, so a single text is not wrapped in a list
        // here as list_items would do.
        return config_member_value(key, typed);
    }
    return QVariant();
}

std::optional<QList<QTime>> policy_times(const PolicyValue &value)
{
    const std::optional<QStringList> items = list_items(value);
    if (!items)
        return std::nullopt;
    QList<QTime> times;
    for (const QString &item : *items) {
        const QTime time = time_from_line(item.trimmed());
        if (!time.isValid())
            return std::nullopt;
        times.append(time);
    }
    // std::unique drops equal neighbours only, so the sort has to come first: 08:00, 07:00, 08:00
    // becomes 07:00, 08:00.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

std::optional<QList<Countdown>> policy_countdowns(const PolicyValue &value)
{
    const std::optional<QStringList> items = list_items(value);
    if (!items)
        return std::nullopt;
    QList<Countdown> countdowns;
    // A target and three texts need three TABs, so a fourth TAB would start a text too many.
    for (const QString &item : *items) {
        // What a line of the file cannot hold, or would leave unread.
        if (item.contains(QLatin1Char('\n')) || item.contains(QLatin1Char('\r')) || item.count(QLatin1Char('\t')) > 3)
            return std::nullopt;
        // The item's text is UTF-8 already: no 8-bit encoding is asked for.
        const std::optional<Countdown> countdown = countdown_from_line(item.toUtf8(), LineTextCodec());
        if (!countdown)
            return std::nullopt;
        // Kept as listed: unlike the times, countdowns are neither sorted nor rid of duplicates.
        countdowns.append(*countdown);
    }
    return countdowns;
}

QString policy_keys_text(const QStringList &keys)
{
    return keys.join(QStringLiteral(", "));
}
