// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/vorlix2.h"

#include <QApplication>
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
#include <QRegularExpression>
#include <QStyle>

#include "countdown/reminder_manners.h"
#include "settings/settings_math.h"
#include "settings/timelist_editing.h"

namespace {

const QString time_format = QStringLiteral("hh:mm:ss");

// A list of five rows at least, so that a few times show without scrolling.
constexpr int list_rows = 5;

} // namespace

void Vorlix2::create_timelist_editor()
{
    times_group = new QGroupBox(settings_content);
    timelist_list = new QListWidget(times_group);
    timelist_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A mask rather than a time edit: typed digits fill the field from the
    // left and the colons come by themselves, so "0930" Return adds 09:30:00.
    time_edit = new QLineEdit(times_group);
    time_edit->setInputMask(QStringLiteral("99:99:99;_"));
    add_time_button = new QPushButton(times_group);
    change_time_button = new QPushButton(times_group);
    remove_time_button = new QPushButton(times_group);
    next_reminder_label = new QLabel(times_group);
    next_reminder_label->setTextFormat(Qt::PlainText);
    next_reminder_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The list on the left, two fifths of the group; the field, the buttons
    // and the next reminder beside it.
    auto *rows = new QGridLayout(times_group);
    rows->addWidget(timelist_list, 0, 0, 3, 1);
    rows->addWidget(time_edit, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : {add_time_button, change_time_button, remove_time_button})
        buttons->addWidget(button, 1);
    rows->addLayout(buttons, 1, 1);
    rows->addWidget(next_reminder_label, 2, 1);
    rows->setColumnStretch(0, 2);
    rows->setColumnStretch(1, 3);
    rows->setRowStretch(2, 1);

    // The keyboard walks the list, the field, then the buttons.
    setTabOrder(timelist_list, time_edit);
    setTabOrder(time_edit, add_time_button);
    setTabOrder(add_time_button, change_time_button);
    setTabOrder(change_time_button, remove_time_button);

    // Delete in the list removes the chosen time and Return in the field adds
    // the typed one; neither widget has a use of its own for these keys.
    timelist_list->installEventFilter(this);
    time_edit->installEventFilter(this);

    connect(add_time_button, &QAbstractButton::clicked, this, &Vorlix2::add_listed_time);
    connect(change_time_button, &QAbstractButton::clicked, this, &Vorlix2::change_listed_time);
    connect(remove_time_button, &QAbstractButton::clicked, this, &Vorlix2::remove_listed_time);
    connect(time_edit, &QLineEdit::textEdited, this, [this] { time_edit->setStyleSheet(QString()); });
    // The field follows the selection, so that a chosen time is changed by
    // editing it and pressing "修改".
    connect(timelist_list, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        const QTime time = QTime::fromString(text, time_format);
        if (time.isValid())
            time_edit->setText(text);
        change_time_button->setEnabled(time.isValid() && !timelist_held);
        remove_time_button->setEnabled(time.isValid() && !timelist_held);
    });
    refresh_timelist_editor();
}

bool Vorlix2::timelist_editor_event(QObject *watched, QEvent *event)
{
    // A click into the empty field would leave the cursor where it landed,
    // past the mask's places, and typed digits would go nowhere: once the
    // field has taken the click, an empty one starts at its first place.
    if (watched == time_edit && event->type() == QEvent::MouseButtonPress) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!time_edit->text().contains(QRegularExpression(QStringLiteral("\\d"))))
                    time_edit->setCursorPosition(0);
            },
            Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == timelist_list && key == Qt::Key_Delete) {
        remove_listed_time();
        return true;
    }
    if (watched == time_edit && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        add_listed_time();
        return true;
    }
    return false;
}

// The list as the file holds it; the selection stays on the time it was on.
void Vorlix2::refresh_timelist_editor()
{
    if (!timelist_list)
        return;
    const QString selected = timelist_list->currentItem() ? timelist_list->currentItem()->text() : QString();
    select_listed_time(QTime::fromString(selected, time_format));
    update_next_reminder_label();
}

void Vorlix2::select_listed_time(QTime time)
{
    const QSignalBlocker quiet(timelist_list);
    timelist_list->clear();
    QListWidgetItem *current = nullptr;
    for (const QTime &listed : listed_times(timelist_file.lines)) {
        auto *item = new QListWidgetItem(listed.toString(time_format), timelist_list);
        if (listed == time)
            current = item;
    }
    timelist_list->setCurrentItem(current);
    // The administrator's times are not changed here.
    change_time_button->setEnabled(current != nullptr && !timelist_held);
    remove_time_button->setEnabled(current != nullptr && !timelist_held);
}

void Vorlix2::update_next_reminder_label()
{
    if (!next_reminder_label)
        return;
    // With the full-screen reminder off, no listed time brings one.
    if (!is_show_BigWindow) {
        next_reminder_label->setText(tr("全屏提醒已关闭"));
        return;
    }
    // While the tray's "暂停提醒" keeps reminders quiet, the next one is the
    // first listed time at or after the quiet time's end, and the label says
    // until when above it.
    QTime after = now.time();
    QString quiet_line;
    if (reminders_quiet(quiet_until, now)) {
        quiet_line = quiet_until_text() + QLatin1Char('\n');
        if (quiet_until.date() != now.date()) {
            next_reminder_label->setText(quiet_line + tr("今天没有更多提醒"));
            return;
        }
        after = qMax(after, quiet_until.time().addSecs(-1));
    }
    const QTime next = next_listed_time(timelist, after);
    next_reminder_label->setText(
        quiet_line + (next.isValid() ? tr("下次提醒：") + next.toString(time_format) : tr("今天没有更多提醒")));
}

QTime Vorlix2::selected_listed_time() const
{
    const QListWidgetItem *item = timelist_list->currentItem();
    return item ? QTime::fromString(item->text(), time_format) : QTime();
}

// The field's time; a text that is no time is marked in the field, which
// keeps it for correcting, and nothing is edited.
QTime Vorlix2::entered_time()
{
    const QTime time = time_from_field(time_edit->text());
    if (!time.isValid()) {
        time_edit->setStyleSheet(QStringLiteral("QLineEdit {border: 2px solid red;}"));
        time_edit->setFocus();
        time_edit->selectAll();
    }
    return time;
}

void Vorlix2::add_listed_time()
{
    const QTime time = entered_time();
    if (!time.isValid())
        return;
    // Also a time listed already: it is shown as the one chosen. The field
    // is ready for the next time, typed from its first place.
    edit_timelist([time](const QList<FileLine> &lines) { return lines_with_time_added(lines, time); },
                  [this, time](bool added) {
                      select_listed_time(time);
                      if (added) {
                          time_edit->clear();
                          time_edit->setCursorPosition(0);
                      }
                  });
}

void Vorlix2::change_listed_time()
{
    const QTime from = selected_listed_time();
    if (!from.isValid())
        return;
    const QTime to = entered_time();
    if (!to.isValid())
        return;
    const bool keyboard_here = times_group->isAncestorOf(QApplication::focusWidget());
    edit_timelist([from, to](const QList<FileLine> &lines) { return lines_with_time_changed(lines, from, to); },
                  [this, to, keyboard_here](bool done) {
                      if (done)
                          select_listed_time(to);
                      keep_keyboard_in_list(keyboard_here);
                  });
}

void Vorlix2::remove_listed_time()
{
    const QTime time = selected_listed_time();
    if (!time.isValid())
        return;
    const int row = timelist_list->currentRow();
    const bool keyboard_here = times_group->isAncestorOf(QApplication::focusWidget());
    // The keyboard stays in the list, on the time that took the removed one's place.
    edit_timelist([time](const QList<FileLine> &lines) { return lines_with_time_removed(lines, time); },
                  [this, row, keyboard_here](bool done) {
                      if (done && timelist_list->count() > 0)
                          timelist_list->setCurrentRow(qMin(row, timelist_list->count() - 1));
                      keep_keyboard_in_list(keyboard_here);
                  });
}

// The edit is made on the lines as the file holds them and written at once,
// in the order the edits came (persistence/kept_line_file.h). `after` runs
// when the edit is made (true) or failed (false). A write that fails leaves
// file, list and memory as they were, and says so; so does a file that could
// not be read.
void Vorlix2::edit_timelist(const std::function<QList<FileLine>(const QList<FileLine> &)> &edit,
                            const std::function<void(bool)> &after)
{
    if (timelist_held)
        return; // the administrator's times (persistence/policy.cpp)
    timelist_keeper->edit(edit, after);
}

// The list's and the label's least sizes at the page's fonts: five rows of
// times, and two lines of the label.
void Vorlix2::layout_timelist_editor()
{
    const SettingsMetrics m = settings_metrics(QFontInfo(QApplication::font()).pixelSize(), settings_font_step);
    auto *rows = static_cast<QGridLayout *>(times_group->layout());
    rows->setSpacing(m.spacing);
    for (QLayout *row : rows->findChildren<QLayout *>())
        row->setSpacing(m.spacing);

    // Room for two lines, the quiet time's end above the next reminder,
    // measured on such a text: glyphs from a fallback font (Chinese in a Latin
    // font) make lines taller than the label's own font says.
    next_reminder_label->setText(tr("提醒暂停至明天 %1").arg(QStringLiteral("00:00")) + QLatin1Char('\n') +
                                 tr("下次提醒：") + QStringLiteral("00:00:00"));
    next_reminder_label->setMinimumSize(0, 0); // a label's size hint grows to its least size
    next_reminder_label->setMinimumSize(next_reminder_label->sizeHint());
    update_next_reminder_label();

    const QFontMetrics metrics = timelist_list->fontMetrics();
    const int frame = 2 * timelist_list->frameWidth();
    const int bar = timelist_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A list asks for 256 x 192 px whatever it holds: it takes its least size.
    timelist_list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    timelist_list->setMinimumSize(metrics.horizontalAdvance(QStringLiteral("00:00:00")) +
                                      metrics.averageCharWidth() * 2 + frame + bar,
                                  list_rows * metrics.height() + frame);
}

// After "修改" or "删除" from the keyboard the list keeps it: the button it
// was on may have been disabled meanwhile, which sends the keyboard on.
void Vorlix2::keep_keyboard_in_list(bool keyboard_here)
{
    if (keyboard_here && timelist_list->isVisible())
        timelist_list->setFocus(Qt::OtherFocusReason);
}
