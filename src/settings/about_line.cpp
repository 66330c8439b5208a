// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/about_line.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "app/version.h"
#include "app/vorlix2.h"

namespace {

// Room between the text and the folder, in parts of the font's height.
int gap(const QWidget *widget)
{
    return widget->fontMetrics().height() / 2;
}

} // namespace

QString about_text(const QString &version, const QString &license)
{
    return QCoreApplication::translate("AboutLine", "Vorlix %1 · 许可证 %2 · 文件保存在").arg(version, license);
}

AboutLine::AboutLine(const QString &folder, QWidget *parent)
    : QWidget(parent), shown_folder(QDir::toNativeSeparators(folder)), info(new QLabel(this)),
      button(new QPushButton(this))
{
    // Light text on the page's dark veil; the folder looks like a link.
    setStyleSheet(QStringLiteral("QLabel {color: white;} "
                                 "QPushButton {color: #8ab4f8; text-decoration: underline; border: none; "
                                 "background: transparent; padding: 0px; text-align: left;}"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, &AboutLine::open_folder);
    retranslate();
}

void AboutLine::retranslate()
{
    info->setText(about_text(program_version(), program_license()));
    const QString opens = tr("在文件管理器中打开保存 config.ini、timelist 和 Vorlix.log 的文件夹");
    button->setToolTip(shown_folder + QLatin1Char('\n') + opens);
    button->setAccessibleDescription(opens + QLatin1Char(' ') + shown_folder);
    place_parts();
}

void AboutLine::place(int x, int y, int width)
{
    setGeometry(x, y, width, sizeHint().height());
    place_parts();
}

QSize AboutLine::sizeHint() const
{
    const QSize a = info->sizeHint();
    const int folder_width = button->fontMetrics().horizontalAdvance(shown_folder) +
                             (button->sizeHint().width() - button->fontMetrics().horizontalAdvance(button->text()));
    return {a.width() + gap(this) + folder_width, qMax(a.height(), button->sizeHint().height())};
}

QSize AboutLine::minimumSizeHint() const
{
    return {info->sizeHint().width(), sizeHint().height()};
}

void AboutLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place_parts();
}

// A new font (the page's size follows the screen) measures the texts anew. A
// widget with a style sheet hands no font down, so each part gets it.
void AboutLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        info->setFont(font());
        button->setFont(font());
        place_parts();
    }
}

// The text at its natural width, the folder in the rest of the line: whole
// when it fits, else shortened in its middle.
void AboutLine::place_parts()
{
    const int height = this->height();
    info->adjustSize();
    info->setGeometry(0, (height - info->height()) / 2, info->width(), info->height());
    const int x = info->width() + gap(this);
    const int room = qMax(0, width() - x);
    const int frame = button->sizeHint().width() - button->fontMetrics().horizontalAdvance(button->text());
    // The button measures its text in whole pixels: a shortened text a pixel
    // too wide is shortened once more.
    int width = qMax(0, room - frame);
    QString text = button->fontMetrics().elidedText(shown_folder, Qt::ElideMiddle, width);
    button->setText(text);
    while (button->sizeHint().width() > room && width > 0 && !text.isEmpty()) {
        text = button->fontMetrics().elidedText(shown_folder, Qt::ElideMiddle, --width);
        button->setText(text);
    }
    // Screen readers hear the folder as shown; the description gives it whole.
    button->setAccessibleName(tr("打开文件夹 %1").arg(text));
    const QSize wanted = button->sizeHint();
    button->setGeometry(x, (height - wanted.height()) / 2, qMin(room, wanted.width()), wanted.height());
}

void AboutLine::open_folder()
{
    const QUrl url = QUrl::fromLocalFile(QDir::fromNativeSeparators(shown_folder));
    const bool opened = open_url ? open_url(url) : QDesktopServices::openUrl(url);
    if (!opened)
        emit folder_not_opened(shown_folder);
}

// The program never changes its working folder, so the line names it once.
void Vorlix2::create_about_line()
{
    about_line = new AboutLine(QDir::currentPath(), settings_page);
    connect(about_line, &AboutLine::folder_not_opened, this, &Vorlix2::report_folder_not_opened);
}

void Vorlix2::report_folder_not_opened(const QString &folder)
{
    report_failure(tr("无法打开文件夹：") + QStringLiteral("<br>") + folder.toHtmlEscaped(),
                   QStringLiteral("无法打开文件夹：") + folder);
}
