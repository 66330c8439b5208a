// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "countdown/countdown_texts.h"
#include "countdown/countdowns.h"
#include "persistence/config_keys.h"
#include "settings/settings_math.h"

namespace {

// Rows enough for a term's exams without scrolling.
constexpr int list_rows = 5;

// The index into shown_countdowns an item of the list stands for, and its
// whole text.
constexpr int countdown_role = Qt::UserRole;
constexpr int whole_text_role = Qt::UserRole + 1;

} // namespace

// The group "倒计时": every countdown in a list (the first one first, then
// the file's by target), the fields of the chosen one, the buttons that add,
// change and remove one, and the choices of how the days are counted and
// what the bar shows.
void Vorlix2::create_countdowns_editor()
{
    countdowns_group = new QGroupBox(settings_content);
    countdowns_list = new QListWidget(countdowns_group);
    countdowns_list->setSelectionMode(QAbstractItemView::SingleSelection);
    countdown_target_caption = new QLabel(countdowns_group);
    countdown_target_edit = new QDateTimeEdit(countdowns_group);
    countdown_target_edit->setCalendarPopup(true);
    countdown_target_edit->setDisplayFormat(config_date_time_format());
    countdown_target_edit->setDateTimeRange(earliest_target(), latest_target());
    countdown_bar_text_caption = new QLabel(countdowns_group);
    countdown_bar_text_edit = new QLineEdit(countdowns_group);
    countdown_reminder_text_caption = new QLabel(countdowns_group);
    countdown_reminder_text_edit = new QLineEdit(countdowns_group);
    countdown_small_text_caption = new QLabel(countdowns_group);
    countdown_small_text_edit = new QLineEdit(countdowns_group);
    add_countdown_button = new QPushButton(countdowns_group);
    change_countdown_button = new QPushButton(countdowns_group);
    remove_countdown_button = new QPushButton(countdowns_group);
    day_count_caption = new QLabel(countdowns_group);
    day_count_combo = new QComboBox(countdowns_group);
    day_count_combo->setEditable(false);
    for (int i = 0; i < 3; ++i)
        day_count_combo->addItem(QString());
    day_count_caption->setBuddy(day_count_combo);
    SmallWindow_rotate_check = new QCheckBox(countdowns_group);
    SmallWindow_days_only_check = new QCheckBox(countdowns_group);

    // The list on the left, as the reminder times' list; beside it the fields
    // of the chosen one, a caption before each, and the buttons; the choices
    // across the group under them.
    auto *rows = new QGridLayout(countdowns_group);
    rows->addWidget(countdowns_list, 0, 0, 5, 1);
    const QList<QPair<QLabel *, QWidget *>> fields{
        {countdown_target_caption, countdown_target_edit},
        {countdown_bar_text_caption, countdown_bar_text_edit},
        {countdown_reminder_text_caption, countdown_reminder_text_edit},
        {countdown_small_text_caption, countdown_small_text_edit},
    };
    for (int row = 0; row < fields.size(); ++row) {
        rows->addWidget(fields.at(row).first, row, 1);
        rows->addWidget(fields.at(row).second, row, 2);
        fields.at(row).first->setBuddy(fields.at(row).second);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : {add_countdown_button, change_countdown_button, remove_countdown_button})
        buttons->addWidget(button, 1);
    rows->addLayout(buttons, 4, 1, 1, 2);
    auto *count_row = new QHBoxLayout;
    count_row->setContentsMargins(0, 0, 0, 0);
    count_row->addWidget(day_count_caption);
    count_row->addWidget(day_count_combo, 1);
    rows->addLayout(count_row, 5, 0, 1, 3);
    rows->addWidget(SmallWindow_rotate_check, 6, 0, 1, 3);
    rows->addWidget(SmallWindow_days_only_check, 7, 0, 1, 3);
    rows->setColumnStretch(0, 1);
    rows->setColumnStretch(2, 1);
    // A new countdown starts a month ahead, at nine.
    countdown_target_edit->setDateTime(QDateTime(QDate::currentDate().addDays(30), QTime(9, 0)));

    // The keyboard walks the list, the fields, then the buttons and the
    // choices, as it reads them.
    setTabOrder(countdowns_list, countdown_target_edit);
    setTabOrder(countdown_target_edit, countdown_bar_text_edit);
    setTabOrder(countdown_bar_text_edit, countdown_reminder_text_edit);
    setTabOrder(countdown_reminder_text_edit, countdown_small_text_edit);
    setTabOrder(countdown_small_text_edit, add_countdown_button);
    setTabOrder(add_countdown_button, change_countdown_button);
    setTabOrder(change_countdown_button, remove_countdown_button);
    setTabOrder(remove_countdown_button, day_count_combo);
    setTabOrder(day_count_combo, SmallWindow_rotate_check);
    setTabOrder(SmallWindow_rotate_check, SmallWindow_days_only_check);

    // Delete in the list removes the chosen countdown and Return in a field
    // adds what the fields hold, as in the reminder times.
    countdowns_list->installEventFilter(this);
    countdowns_list_viewport = countdowns_list->viewport();
    countdowns_list_viewport->installEventFilter(this);
    for (QWidget *field :
         {static_cast<QWidget *>(countdown_target_edit), static_cast<QWidget *>(countdown_bar_text_edit),
          static_cast<QWidget *>(countdown_reminder_text_edit), static_cast<QWidget *>(countdown_small_text_edit)})
        field->installEventFilter(this);

    connect(add_countdown_button, &QAbstractButton::clicked, this, &Vorlix2::add_listed_countdown);
    connect(change_countdown_button, &QAbstractButton::clicked, this, &Vorlix2::change_listed_countdown);
    connect(remove_countdown_button, &QAbstractButton::clicked, this, &Vorlix2::remove_listed_countdown);
    // The fields follow the selection, so that a chosen countdown is changed
    // by editing them and pressing "修改".
    connect(countdowns_list, &QListWidget::currentRowChanged, this, &Vorlix2::show_chosen_countdown);
    refresh_countdowns_editor();
}

// The texts of the group, in the interface language. A screen reader hears
// every control by what it sets.
void Vorlix2::retranslate_countdowns_editor()
{
    countdowns_group->setTitle(tr("倒计时"));
    countdowns_list->setAccessibleName(tr("倒计时列表"));
    countdowns_list->setAccessibleDescription(
        tr("第一个倒计时保存在 config.ini 中，其余的保存在文件 countdowns 中；按 Delete 删除所选的倒计时"));
    countdown_target_caption->setText(tr("目标时间："));
    countdown_target_edit->setAccessibleName(tr("倒计时的目标时间"));
    countdown_target_edit->setAccessibleDescription(tr("倒计时的终点，格式：年-月-日 时:分:秒"));
    countdown_bar_text_caption->setText(tr("悬浮条文本："));
    countdown_bar_text_edit->setAccessibleName(tr("倒计时的悬浮条文本"));
    countdown_reminder_text_caption->setText(tr("全屏提醒文本："));
    countdown_reminder_text_edit->setAccessibleName(tr("倒计时的全屏提醒文本"));
    countdown_small_text_caption->setText(tr("全屏提醒小文本："));
    countdown_small_text_edit->setAccessibleName(tr("倒计时的全屏提醒小文本"));
    const QString empty_names_date = tr("留空则显示目标日期");
    for (QLineEdit *edit : {countdown_bar_text_edit, countdown_reminder_text_edit, countdown_small_text_edit}) {
        edit->setPlaceholderText(empty_names_date);
        edit->setAccessibleDescription(empty_names_date);
    }
    add_countdown_button->setText(tr("添加"));
    add_countdown_button->setAccessibleName(tr("添加倒计时"));
    change_countdown_button->setText(tr("修改"));
    change_countdown_button->setAccessibleName(tr("修改所选的倒计时"));
    remove_countdown_button->setText(tr("删除"));
    remove_countdown_button->setAccessibleName(tr("删除所选的倒计时"));
    day_count_caption->setText(tr("天数计算："));
    day_count_combo->setAccessibleName(tr("天数计算方式"));
    day_count_combo->setAccessibleDescription(tr("悬浮条、全屏提醒、托盘提示和提醒音的天数都按此计算"));
    const QSignalBlocker quiet(day_count_combo);
    day_count_combo->setItemText(int(DayCount::WholeDays), tr("剩余整 24 小时数"));
    day_count_combo->setItemText(int(DayCount::CalendarDays), tr("按日历到目标日"));
    day_count_combo->setItemText(int(DayCount::CountingToday), tr("按日历，含今天"));
    SmallWindow_rotate_check->setText(tr("悬浮条轮流显示各个倒计时"));
    SmallWindow_rotate_check->setAccessibleName(tr("悬浮条轮流显示各个倒计时"));
    SmallWindow_rotate_check->setAccessibleDescription(tr("未结束的倒计时每个显示 5 秒；关闭时只显示最近的一个"));
    SmallWindow_days_only_check->setText(tr("悬浮条只显示天数"));
    SmallWindow_days_only_check->setAccessibleName(tr("悬浮条只显示天数"));
    show_days_only();
    refresh_countdowns_editor();
}

// Under a calendar count the bar shows the days alone whatever the choice:
// the box shows that, ticked and not to be changed, and says why; the member
// keeps the user's choice for the whole days' count.
void Vorlix2::show_days_only()
{
    if (!SmallWindow_days_only_check)
        return;
    const bool implied = chosen_day_count() != DayCount::WholeDays;
    const QSignalBlocker quiet(SmallWindow_days_only_check);
    SmallWindow_days_only_check->setChecked(bar_shows_days_only(chosen_day_count(), SmallWindow_days_only));
    SmallWindow_days_only_check->setEnabled(
        !implied && !config_keys_held_elsewhere.contains(QStringLiteral("SmallWindow_days_only")));
    SmallWindow_days_only_check->setAccessibleDescription(implied ? tr("按日历计算天数时，悬浮条总是只显示天数")
                                                                  : tr("只显示天数，不显示时、分、秒"));
}

void Vorlix2::choose_days_only(bool checked)
{
    if (chosen_day_count() != DayCount::WholeDays)
        return; // shown ticked, never the user's choice
    SmallWindow_days_only = checked;
    save_config();
}

void Vorlix2::show_day_count()
{
    if (!day_count_combo)
        return;
    const QSignalBlocker quiet(day_count_combo);
    day_count_combo->setCurrentIndex(int(chosen_day_count()));
    show_days_only();
}

void Vorlix2::choose_day_count(int index)
{
    if (index < 0)
        return;
    day_count = index;
    show_days_only();
    countdowns_changed();
    save_config();
}

// The list as it stands: the first countdown, then the file's by target;
// the choice stays on the countdown it was on.
void Vorlix2::refresh_countdowns_editor()
{
    if (!countdowns_list)
        return;
    const int chosen =
        countdowns_list->currentItem() ? countdowns_list->currentItem()->data(countdown_role).toInt() : -1;
    const Countdown before =
        chosen >= 0 && chosen < listed_countdowns.size() ? listed_countdowns.at(chosen) : Countdown();
    listed_countdowns = shown_countdowns;
    if (listed_countdowns.isEmpty())
        listed_countdowns.append(first_countdown());
    QList<int> order;
    for (int i = 1; i < listed_countdowns.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return listed_countdowns.at(a).target < listed_countdowns.at(b).target; });
    order.prepend(0);
    const QSignalBlocker quiet(countdowns_list);
    countdowns_list->clear();
    QListWidgetItem *current = nullptr;
    for (int index : std::as_const(order)) {
        const Countdown &c = listed_countdowns.at(index);
        QString mark;
        switch (countdown_phase(c.target, now)) {
        case CountdownPhase::TargetDay:
            mark = tr("（今天）");
            break;
        case CountdownPhase::Ended:
            mark = tr("（已结束）");
            break;
        case CountdownPhase::Counting:
            break;
        }
        // The seconds only where a countdown has some: rows are narrow.
        const QString date = c.target.toString(c.target.time().second() == 0 ? QStringLiteral("yyyy-MM-dd hh:mm")
                                                                             : config_date_time_format());
        const QString whole = date + QStringLiteral("  ") + c.bar_text.simplified() + mark;
        auto *item = new QListWidgetItem(countdowns_list);
        item->setData(whole_text_role, whole);
        item->setToolTip(whole);
        item->setData(countdown_role, index);
        // The first stays chosen while its texts change in "文本和时间".
        if (!current && ((chosen == 0 && index == 0) || (chosen > 0 && index > 0 && c == before)))
            current = item;
    }
    countdowns_list->setCurrentItem(current);
    fit_countdown_rows();
    enable_countdown_buttons();
}

// A row is as wide as the list: a long text ends in "…", and its whole text
// is the row's tooltip and what a screen reader reads.
void Vorlix2::fit_countdown_rows()
{
    if (!countdowns_list)
        return;
    const QFontMetrics metrics = countdowns_list->fontMetrics();
    const int room = countdowns_list->viewport()->width() - 2 * metrics.averageCharWidth();
    for (int row = 0; row < countdowns_list->count(); ++row) {
        QListWidgetItem *item = countdowns_list->item(row);
        const QString whole = item->data(whole_text_role).toString();
        item->setText(metrics.elidedText(whole, Qt::ElideRight, qMax(room, 0)));
        item->setData(Qt::AccessibleTextRole, whole);
    }
}

void Vorlix2::enable_countdown_buttons()
{
    // The administrator's countdowns are not changed here; the buttons keep
    // the mark that says so (persistence/policy.cpp).
    if (countdowns_held) {
        change_countdown_button->setEnabled(false);
        remove_countdown_button->setEnabled(false);
        return;
    }
    const int chosen = chosen_countdown();
    change_countdown_button->setEnabled(chosen >= 0);
    // The first countdown is config.ini's: it is changed, never removed. The
    // button stays where the keyboard reaches it and says why when pressed.
    remove_countdown_button->setEnabled(chosen >= 0);
    remove_countdown_button->setToolTip(chosen == 0 ? first_countdown_kept_text() : QString());
    remove_countdown_button->setAccessibleDescription(remove_countdown_button->toolTip());
}

// Why the first countdown is not removed.
QString Vorlix2::first_countdown_kept_text() const
{
    return tr("第一个倒计时保存在 config.ini 中，不能删除；可以修改它的日期和文本");
}

// The index into listed_countdowns of the chosen row; -1 for none.
int Vorlix2::chosen_countdown() const
{
    const QListWidgetItem *item = countdowns_list ? countdowns_list->currentItem() : nullptr;
    return item ? item->data(countdown_role).toInt() : -1;
}

// The fields show the chosen countdown as it is stored: the first one's
// texts, or the file's texts (empty where the file has none).
void Vorlix2::show_chosen_countdown()
{
    const int chosen = chosen_countdown();
    enable_countdown_buttons();
    if (chosen < 0)
        return;
    const Countdown c = chosen == 0 ? first_countdown() : file_countdowns.value(chosen - 1);
    countdown_target_edit->setDateTime(c.target);
    countdown_bar_text_edit->setText(c.bar_text);
    countdown_reminder_text_edit->setText(c.reminder_text);
    countdown_small_text_edit->setText(c.small_text);
}

Countdown Vorlix2::entered_countdown() const
{
    return {countdown_target_edit->dateTime(), countdown_bar_text_edit->text(), countdown_reminder_text_edit->text(),
            countdown_small_text_edit->text()};
}

// Selects the row of a countdown of the file (or the first one).
void Vorlix2::select_countdown(const Countdown &countdown, bool first)
{
    for (int row = 0; row < countdowns_list->count(); ++row) {
        const int index = countdowns_list->item(row)->data(countdown_role).toInt();
        const bool match =
            first ? index == 0
                  : index > 0 && index - 1 < file_countdowns.size() && file_countdowns.at(index - 1) == countdown;
        if (match) {
            countdowns_list->setCurrentRow(row);
            return;
        }
    }
}

void Vorlix2::add_listed_countdown()
{
    if (countdowns_held)
        return;
    const Countdown countdown = entered_countdown();
    // One listed already is only chosen.
    if (file_countdowns.contains(countdown)) {
        select_countdown(countdown, false);
        return;
    }
    add_countdown(countdown, [this, countdown](bool added) {
        if (added)
            select_countdown(countdown, false);
    });
}

void Vorlix2::change_listed_countdown()
{
    const int chosen = chosen_countdown();
    if (chosen < 0 || countdowns_held)
        return;
    const Countdown to = entered_countdown();
    if (chosen == 0) {
        // The first countdown's fields in "文本和时间" follow and save it;
        // what the administrator sets of it stays.
        const auto own = [this](const char *key) {
            return !config_keys_held_elsewhere.contains(QLatin1String(key));
        };
        if (own("targetDateTime"))
            targetDateTime = to.target;
        if (own("SmallWindow_text"))
            SmallWindow_text = to.bar_text;
        if (own("BigWindow_text"))
            BigWindow_text = to.reminder_text;
        if (own("BigWindow_small_text"))
            BigWindow_small_text = to.small_text;
        show_settings_values();
        countdowns_changed();
        save_config();
        select_countdown(to, true);
        return;
    }
    const Countdown from = file_countdowns.value(chosen - 1);
    const bool keyboard_here = countdowns_group->isAncestorOf(QApplication::focusWidget());
    change_countdown(from, to, [this, to, keyboard_here](bool done) {
        if (done)
            select_countdown(to, false);
        keep_keyboard_in_countdowns(keyboard_here);
    });
}

void Vorlix2::remove_listed_countdown()
{
    if (countdowns_held)
        return;
    const int chosen = chosen_countdown();
    if (chosen == 0) {
        show_message_box(tr("倒计时"), first_countdown_kept_text());
        return;
    }
    if (chosen < 0)
        return;
    const Countdown countdown = file_countdowns.value(chosen - 1);
    const int row = countdowns_list->currentRow();
    const bool keyboard_here = countdowns_group->isAncestorOf(QApplication::focusWidget());
    remove_countdown(countdown, [this, row, keyboard_here](bool done) {
        if (done && countdowns_list->count() > 0)
            countdowns_list->setCurrentRow(qMin(row, countdowns_list->count() - 1));
        keep_keyboard_in_countdowns(keyboard_here);
    });
}

bool Vorlix2::countdowns_editor_event(QObject *watched, QEvent *event)
{
    if (!countdowns_list)
        return false;
    // The viewport as it was made: the list may be half destroyed when its
    // viewport's last events come.
    if (event->type() == QEvent::Resize && watched == countdowns_list_viewport) {
        fit_countdown_rows();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == countdowns_list && key == Qt::Key_Delete) {
        remove_listed_countdown();
        return true;
    }
    const bool field = watched == countdown_target_edit || watched == countdown_bar_text_edit ||
                       watched == countdown_reminder_text_edit || watched == countdown_small_text_edit;
    if (field && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        add_listed_countdown();
        return true;
    }
    return false;
}

// The list's least size at the page's fonts: five rows of a date and a short
// text.
void Vorlix2::layout_countdowns_editor()
{
    const SettingsMetrics m = settings_metrics(QFontInfo(QApplication::font()).pixelSize(), settings_font_step);
    auto *rows = static_cast<QGridLayout *>(countdowns_group->layout());
    rows->setSpacing(m.spacing);
    for (QLayout *row : rows->findChildren<QLayout *>())
        row->setSpacing(m.spacing);
    const QFontMetrics metrics = countdowns_list->fontMetrics();
    const int frame = 2 * countdowns_list->frameWidth();
    const int bar = countdowns_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    countdowns_list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // A row's date whole; its text ends in "…" where the list is narrow.
    countdowns_list->setMinimumSize(metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) +
                                        metrics.averageCharWidth() * 4 + frame + bar,
                                    list_rows * metrics.height() + frame);
}

// After "修改" or "删除" from the keyboard the list keeps it, as in the
// reminder times.
void Vorlix2::keep_keyboard_in_countdowns(bool keyboard_here)
{
    if (keyboard_here && countdowns_list->isVisible())
        countdowns_list->setFocus(Qt::OtherFocusReason);
}
