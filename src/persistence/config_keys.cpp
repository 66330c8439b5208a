// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/config_keys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <limits>
#include <type_traits>

#include "app/vorlix2.h"
#include "settings/language_table.h"

namespace {

// What a QLineEdit holds at most (its maxLength, which no text edit of the
// page changes). The page could never show or keep more, and a longer text (a
// file edited by hand, a paste gone wrong) costs text layout in every tick of
// the bar and at every reminder start: a mebibyte stalls the program for many
// seconds.
constexpr int line_edit_length = 32767;
// No system names a screen with more characters than this.
constexpr int screen_name_length = 256;

// --- the member ---------------------------------------------------------------

template <typename T> constexpr ConfigKind kind_of()
{
    if constexpr (std::is_same_v<T, bool>)
        return ConfigKind::Boolean;
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, quint16>)
        return ConfigKind::Integer;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return ConfigKind::DateTime;
    else if constexpr (std::is_same_v<T, QStringList>)
        return ConfigKind::TextList;
    else
        return ConfigKind::Text;
}

template <typename T> QVariant member_form(const T &value)
{
    if constexpr (std::is_same_v<T, quint16>)
        return int(value);
    else
        return QVariant::fromValue(value);
}

template <auto Member> QVariant member_of(const Vorlix2 &w)
{
    return member_form(w.*Member);
}

template <auto Member> void take_into(Vorlix2 &w, const QVariant &checked)
{
    using T = std::decay_t<decltype(w.*Member)>;
    if constexpr (std::is_same_v<T, quint16>)
        w.*Member = static_cast<quint16>(checked.toInt());
    else
        w.*Member = checked.value<T>();
}

// The stored language: a configured language whose translation file is
// missing stays what the file holds while the interface shows zh-CN.
QVariant configured_language(const Vorlix2 &w)
{
    return w.language_kept.isEmpty() ? w.language : w.language_kept;
}

// --- the control --------------------------------------------------------------

void set_control(QCheckBox *control, const QVariant &value)
{
    control->setChecked(value.toBool());
}
void set_control(QSpinBox *control, const QVariant &value)
{
    control->setValue(value.toInt());
}
void set_control(QLineEdit *control, const QVariant &value)
{
    control->setText(value.toString());
}
void set_control(QDateTimeEdit *control, const QVariant &value)
{
    control->setDateTime(value.toDateTime());
}

QVariant control_value(const QCheckBox *control)
{
    return control->isChecked();
}
QVariant control_value(const QSpinBox *control)
{
    return control->value();
}
QVariant control_value(const QLineEdit *control)
{
    return control->text();
}
QVariant control_value(const QDateTimeEdit *control)
{
    return control->dateTime();
}

auto changed_signal(QCheckBox *)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    return &QCheckBox::checkStateChanged;
#else
    return &QCheckBox::stateChanged;
#endif
}
auto changed_signal(QSpinBox *)
{
    return &QSpinBox::valueChanged;
}
auto changed_signal(QLineEdit *)
{
    return &QLineEdit::textChanged;
}
auto changed_signal(QDateTimeEdit *)
{
    return &QDateTimeEdit::dateTimeChanged;
}

template <auto F> constexpr bool given = !std::is_same_v<decltype(F), std::nullptr_t>;

// The control shows the member; `Loaded` is what the load applies of it.
template <auto Member, auto Control, auto Loaded> void show_in_control(Vorlix2 &w)
{
    set_control(w.*Control, member_of<Member>(w));
    if constexpr (given<Loaded>)
        (w.*Loaded)();
}

// The control's change goes to `Handler`; without one, the member takes the
// control's value and the configuration is saved.
template <auto Member, auto Control, auto Handler> void connect_control(Vorlix2 &w)
{
    auto *control = w.*Control;
    if constexpr (given<Handler>) {
        QObject::connect(control, changed_signal(control), &w, Handler);
    } else {
        QObject::connect(control, changed_signal(control), &w, [&w] {
            take_into<Member>(w, control_value(w.*Control));
            w.save_config();
        });
    }
}

template <auto Sender, auto Signal, auto Handler> void connect_signal(Vorlix2 &w)
{
    QObject::connect(w.*Sender, Signal, &w, Handler);
}

template <auto Show> void run_show(Vorlix2 &w)
{
    (w.*Show)();
}

template <auto... Widgets> QList<QWidget *> widgets_of(const Vorlix2 &w)
{
    return {static_cast<QWidget *>(w.*Widgets)...};
}

template <auto Group> QList<QWidget *> buttons_of(const Vorlix2 &w)
{
    QList<QWidget *> widgets;
    if (!(w.*Group))
        return widgets; // the page is not built yet
    for (QAbstractButton *button : (w.*Group)->buttons())
        widgets.append(button);
    return widgets;
}

// One row of the table: `Row<&Vorlix2::member>(key, default, read order,
// write order)`, then how a value is checked and what its control is.
template <auto Member> struct Row
{
    ConfigKey key;

    Row(const char *name, const QVariant &default_value, int read_order, int write_order)
    {
        using T = std::decay_t<decltype(std::declval<Vorlix2 &>().*Member)>;
        key.name = QString::fromLatin1(name);
        key.kind = kind_of<T>();
        key.default_value = default_value;
        key.read_order = read_order;
        key.write_order = write_order;
        key.member = &member_of<Member>;
        key.take = &take_into<Member>;
    }
    Row checked(ConfigCheck check, int minimum = 0, int maximum = 0) const
    {
        Row row = *this;
        row.key.check = check;
        row.key.minimum = minimum;
        row.key.maximum = maximum;
        return row;
    }
    // A check box, spin box, line edit or date-time edit showing the member
    // as it is. `Loaded` is what a load applies after it; `Handler` takes its
    // change (without one the member takes the control's value and saves).
    template <auto Control, auto Loaded = nullptr, auto Handler = nullptr> Row control() const
    {
        Row row = *this;
        row.key.show = &show_in_control<Member, Control, Loaded>;
        row.key.connect = &connect_control<Member, Control, Handler>;
        row.key.controls = &widgets_of<Control>;
        return row;
    }
    // Any other control: its own show (none: the load's language step), and
    // the signal of `Sender` that goes to `Handler`.
    template <auto Show, auto Sender, auto Signal, auto Handler> Row shown_by() const
    {
        Row row = *this;
        if constexpr (given<Show>)
            row.key.show = &run_show<Show>;
        row.key.connect = &connect_signal<Sender, Signal, Handler>;
        return row;
    }
    // A step of the load for a value that no control of the page shows as
    // it is (no connection: what changes it connects itself).
    template <auto Show> Row shown() const
    {
        Row row = *this;
        row.key.show = &run_show<Show>;
        return row;
    }
    template <auto... Widgets> Row locking() const
    {
        Row row = *this;
        row.key.controls = &widgets_of<Widgets...>;
        return row;
    }
    template <auto Group> Row locking_buttons() const
    {
        Row row = *this;
        row.key.controls = &buttons_of<Group>;
        return row;
    }
    Row stored_as(QVariant (*member)(const Vorlix2 &)) const
    {
        Row row = *this;
        row.key.member = member;
        return row;
    }
    operator ConfigKey() const
    {
        return key;
    }
};

using V = Vorlix2;
using C = ConfigCheck;

// The keys of the first version (1 to 17) keep their names, stored forms and
// defaults; keys added later come after them, and a file without them keeps
// their defaults, the behaviour before they existed.
QList<ConfigKey> make_table()
{
    return {
        Row<&V::is_show_BigWindow>("is_show_BigWindow", true, 1, 1)
            .control<&V::is_show_BigWindow_check, &V::reminder_enabled_loaded, &V::choose_reminder_enabled>(),
        Row<&V::is_show_SmallWindow>("is_show_SmallWindow", true, 2, 2)
            .control<&V::is_show_SmallWindow_check, &V::bar_enabled_loaded, &V::choose_bar_enabled>(),
        Row<&V::SmallWindow_on_top>("SmallWindow_on_top", true, 3, 3)
            .shown_by<&V::show_bar_layer, &V::layer_buttons, &QButtonGroup::buttonClicked, &V::choose_bar_layer>()
            .locking_buttons<&V::layer_buttons>(),
        Row<&V::border_radius>("border_radius", 10, 4, 4)
            .shown_by<&V::show_bar_radius, &V::border_radius_spin, &QSpinBox::valueChanged, &V::choose_bar_radius>()
            .locking<&V::border_radius_spin>(),
        Row<&V::block_show_times>("block_show_times", 4, 5, 13)
            .checked(C::Low16Bits)
            .control<&V::block_show_times_spin>(),
        Row<&V::targetDateTime>("targetDateTime", QStringLiteral("2025-06-30 00:00:00"), 6, 5)
            .checked(C::DateTime)
            .control<&V::targetDateTime_edit>(),
        Row<&V::SmallWindow_text>("SmallWindow_text", QStringLiteral("距会考还剩："), 7, 6)
            .checked(C::Fitted, 0, line_edit_length)
            .control<&V::SmallWindow_text_edit>(),
        Row<&V::SmallWindow_position>("SmallWindow_position", 1, 8, 7)
            .checked(C::Low16Bits)
            .shown_by<&V::show_bar_position, &V::position_buttons, &QButtonGroup::buttonClicked,
                      &V::choose_bar_position>()
            .locking_buttons<&V::position_buttons>(),
        Row<&V::SmallWindow_height>("SmallWindow_height", 50, 9, 8)
            .checked(C::Low16Bits)
            .control<&V::SmallWindow_height_spin, &V::apply_bar_font, &V::choose_bar_height>(),
        Row<&V::BigWindow_text>("BigWindow_text", QStringLiteral("距会考"), 10, 9)
            .checked(C::Fitted, 0, line_edit_length)
            .control<&V::BigWindow_text_edit, &V::reminder_text_loaded>(),
        Row<&V::BigWindow_small_text>("BigWindow_small_text", QStringLiteral("THE EXAM IN "), 11, 10)
            .checked(C::Fitted, 0, line_edit_length)
            .control<&V::BigWindow_small_text_edit>(),
        Row<&V::remaining_days_to_play_countdown_sound>("remaining_days_to_play_countdown_sound", 30, 12, 11)
            .control<&V::countdown_sound_days_spin>(),
        Row<&V::remaining_days_to_play_heartbeat_sound>("remaining_days_to_play_heartbeat_sound", 14, 13, 12)
            .control<&V::heartbeat_sound_days_spin>(),
        // Read into the member only: the tick's period is fixed at start-up.
        Row<&V::update_interval>("update_interval", 1000, 14, 14).checked(C::Low16Bits),
        // The two lists fill the language chooser, which the load's language
        // step fills and sets after every other control.
        Row<&V::LanguageCodeList>("LanguageCodeList", builtin_language_codes(), 15, 15),
        Row<&V::LanguageNameList>("LanguageNameList", builtin_language_names(), 16, 16),
        Row<&V::language>("language", QStringLiteral("zh-CN"), 17, 17)
            .stored_as(&configured_language)
            .shown_by<nullptr, &V::language_combo, &QComboBox::currentTextChanged, &V::choose_language>()
            .locking<&V::language_combo>(),
        Row<&V::hold_in_fullscreen>("hold_in_fullscreen", false, 18, 18).control<&V::hold_in_fullscreen_check>(),
        // Clamped here: the spin box would clamp a hand-edited value without
        // telling its handler when it shows that value already.
        Row<&V::sound_volume>("sound_volume", 100, 19, 19)
            .checked(C::Clamped, 0, 100)
            .control<&V::sound_volume_spin, &V::apply_sound_volume, &V::choose_sound_volume>(),
        Row<&V::sound_muted>("sound_muted", false, 20, 20)
            .control<&V::sound_muted_check, &V::apply_sound_volume, &V::choose_sound_muted>(),
        // The reminder on the primary screen alone, the bar on the primary
        // screen (a screen's name as the system gives it; empty: the primary).
        Row<&V::reminder_all_screens>("reminder_all_screens", false, 21, 21)
            .control<&V::reminder_all_screens_check, nullptr, &V::choose_reminder_all_screens>(),
        // A screen's name is short; a longer text names none.
        Row<&V::SmallWindow_screen>("SmallWindow_screen", QString(), 22, 22)
            .checked(C::Fitted, 0, screen_name_length)
            .shown_by<&V::fill_bar_screen_combo, &V::SmallWindow_screen_combo, &QComboBox::currentIndexChanged,
                      &V::choose_bar_screen>()
            .locking<&V::SmallWindow_screen_combo>(),
        // The countdowns' choices: each countdown that has not ended in turn
        // on the bar; how the days are counted (0 whole 24-hour periods, 1
        // calendar days to the target's date, 2 counting today; any other
        // number counts as 0); the bar's count in days alone.
        Row<&V::SmallWindow_rotate>("SmallWindow_rotate", false, 24, 24).control<&V::SmallWindow_rotate_check>(),
        Row<&V::day_count>("day_count", 0, 25, 25)
            .shown_by<&V::show_day_count, &V::day_count_combo, &QComboBox::currentIndexChanged, &V::choose_day_count>()
            .locking<&V::day_count_combo>(),
        Row<&V::SmallWindow_days_only>("SmallWindow_days_only", false, 26, 26)
            .shown_by<&V::show_days_only, &V::SmallWindow_days_only_check, &QAbstractButton::toggled,
                      &V::choose_days_only>()
            .locking<&V::SmallWindow_days_only_check>(),
        // The teacher's lock: the stored form of the password's hash
        // (settings/lock_hash.h); empty, no lock. Its group on the page sets
        // it; no real hash is near the length kept.
        Row<&V::settings_password>("settings_password", QString(), 23, 23)
            .checked(C::Fitted, 0, 1024)
            .shown<&V::settings_password_loaded>()
            .locking<&V::new_password_edit, &V::repeat_password_edit, &V::set_password_button,
                     &V::remove_password_button>(),
    };
}

// Never in "config.ini": a user may not allow what the administrator forbids.
QList<ConfigKey> make_administrator_table()
{
    return {
        Row<&V::quit_allowed>("allow_quit", true, 1, 1),
        Row<&V::settings_page_open>("settings_page_open", true, 2, 2),
    };
}

// The member pointer picks which order field to compare, so one function serves both lists.
// std::sort may swap equal elements, so the result is fixed only while the order numbers are
// unique.
QList<ConfigKey> sorted_by(int ConfigKey::*order)
{
    // A copy: sorting detaches it, and the shared table keeps its own order.
    QList<ConfigKey> keys = config_key_table();
    std::sort(keys.begin(), keys.end(),
              [order](const ConfigKey &a, const ConfigKey &b) { return a.*order < b.*order; });
    return keys;
}

// Never keeps half of a surrogate pair.
QString fitted(QString text, int max_length)
{
    if (text.size() <= max_length)
        return text;
    if (max_length > 0 && text.at(max_length - 1).isHighSurrogate())
        --max_length;
    text.truncate(max_length);
    return text;
}

} // namespace

const QList<ConfigKey> &config_key_table()
{
    static const QList<ConfigKey> table = make_table();
    return table;
}

const QList<ConfigKey> &administrator_key_table()
{
    static const QList<ConfigKey> table = make_administrator_table();
    return table;
}

const ConfigKey *config_key(QStringView name)
{
    for (const ConfigKey &key : config_key_table())
        if (key.name == name)
            return &key;
    return nullptr;
}

// Sorted once: every save and every load walks one of the two.
const QList<ConfigKey> &config_keys_in_read_order()
{
    static const QList<ConfigKey> keys = sorted_by(&ConfigKey::read_order);
    return keys;
}

const QList<ConfigKey> &config_keys_in_write_order()
{
    static const QList<ConfigKey> keys = sorted_by(&ConfigKey::write_order);
    return keys;
}

QStringList config_key_names()
{
    QStringList names;
    for (const ConfigKey &key : config_keys_in_read_order())
        names.append(key.name);
    return names;
}

const QString &config_date_time_format()
{
    static const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return format;
}

QVariant config_member_value(const ConfigKey &key, const QVariant &stored)
{
    const int type = stored.metaType().id();
    switch (key.kind) {
    case ConfigKind::Boolean:
        // As QVariant converts: a text is false only when empty, "0" or
        // "false" in any case; a number when it is zero.
        if (type == QMetaType::Bool || type == QMetaType::QString || is_integer_value(stored))
            return stored.toBool();
        return QVariant();
    case ConfigKind::Integer: {
        if (type != QMetaType::QString && !is_integer_value(stored))
            return QVariant();
        bool ok = false;
        const int value = stored.toInt(&ok);
        if (!ok)
            return QVariant();
        if (key.check == ConfigCheck::Clamped)
            return qBound(key.minimum, value, key.maximum);
        if (key.check == ConfigCheck::Low16Bits)
            return int(static_cast<quint16>(value));
        return value;
    }
    case ConfigKind::Text:
        if (type != QMetaType::QString)
            return QVariant();
        if (key.check == ConfigCheck::Fitted)
            return fitted(stored.toString(), key.maximum);
        return stored;
    case ConfigKind::DateTime: {
        if (type != QMetaType::QString)
            return QVariant();
        const QDateTime parsed = QDateTime::fromString(stored.toString(), config_date_time_format());
        return parsed.isValid() ? QVariant(parsed) : QVariant();
    }
    case ConfigKind::TextList:
        if (type == QMetaType::QStringList)
            return stored;
        if (type == QMetaType::QString)
            return QStringList{stored.toString()}; // a single text is a list of one
        return QVariant();
    }
    return QVariant();
}

QVariant config_stored_form(const ConfigKey &key, const QVariant &member)
{
    if (key.kind == ConfigKind::DateTime)
        return member.toDateTime().toString(config_date_time_format());
    return member;
}
