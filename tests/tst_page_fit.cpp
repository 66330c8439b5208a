// SPDX-License-Identifier: GPL-3.0-or-later
// The pages on every kind of screen a classroom or a laptop has, at the
// user's scale, in every shipped language, with short and long texts: the
// settings page, the welcome page, the countdown page and the floating bar.
// Every shown control lies inside the screen (on a page that scrolls, inside
// what it scrolls), no two siblings overlap, every text fits its control by
// its font's metrics, no text is smaller than the platform's font, and every
// control is at least the size the platform's style gives it.
//
// One run per scale (QT_SCALE_FACTOR, or a screen's logical DPI through
// VORLIX_TEST_SCREEN_DPI, set per ctest entry); the screens are put in place
// through the offscreen platform's configuration, one per row. With
// VORLIX_TEST_PAGE_SHOTS naming a folder, each page is saved there as the
// offscreen platform paints it, to look at.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QtTest>

#include "countdown/reminder_math.h"
#include "countdown/reminder_window.h"
#include "fixture.h"
#include "offscreen_screens.h"

namespace {

const QList<QSize> screens{QSize(1920, 1080), QSize(1366, 768),  QSize(1280, 1024), QSize(1024, 768),
                           QSize(800, 600),   QSize(1080, 1920), QSize(3840, 2160)};
const QStringList languages{QStringLiteral("zh-CN"), QStringLiteral("en"), QStringLiteral("ja"),
                            QStringLiteral("zh-TW")};

// Texts a user may well type: the built-in ones, and long ones.
struct Texts
{
    QString bar;
    QString main;
    QString small;
    int days = 0;
};
const Texts short_texts{QStringLiteral("距会考还剩："), QStringLiteral("距会考"), QStringLiteral("THE EXAM IN "), 123};
const Texts long_texts{QStringLiteral("距离二〇二七年全国普通高等学校招生统一考试开考还剩："),
                       QStringLiteral("距离二〇二七年全国普通高等学校招生统一考试开考的日子还剩下"),
                       QStringLiteral("THE NATIONAL COLLEGE ENTRANCE EXAMINATION IN "), 1234};

int platform_size()
{
    return QFontInfo(QApplication::font()).pixelSize();
}

QString name_of(const QWidget *widget)
{
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (auto *group = qobject_cast<const QGroupBox *>(widget))
        text = group->title();
    else
        text = widget->accessibleName();
    const QRect g = widget->geometry();
    return QStringLiteral("%1 \"%2\" at (%3, %4) %5x%6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text.left(40))
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

QString rect_text(const QRect &r)
{
    return QStringLiteral("(%1, %2) %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a control's text needs, by its font's metrics, against the room the
// control gives it; empty when it fits.
QString text_misfit(QWidget *widget)
{
    const QFontMetrics metrics(widget->font());
    constexpr int far = 1 << 20;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty())
            return QString();
        const QRect room = label->contentsRect();
        QSize needed;
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            // Laid out as the label lays out rich text: a document without a margin.
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            document.setTextWidth(label->wordWrap() ? room.width() : -1);
            needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
        } else {
            const int flags =
                int(label->alignment() & Qt::AlignHorizontal_Mask) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            needed =
                metrics.boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : far, far), flags, label->text())
                    .size();
        }
        if (needed.width() > room.width() || needed.height() > room.height())
            return QStringLiteral("its text needs %1x%2 in %3x%4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height());
        return QString();
    }
    if (auto *check = qobject_cast<QAbstractButton *>(widget)) {
        if (check->text().isEmpty())
            return QString();
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        QRect room = check->rect();
        if (qobject_cast<QCheckBox *>(check))
            room = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        else if (qobject_cast<QRadioButton *>(check))
            room = check->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, check);
        else
            room = check->style()->subElementRect(QStyle::SE_PushButtonContents, &option, check);
        const int needed = metrics.horizontalAdvance(check->text());
        if (needed > room.width() || metrics.height() > check->height())
            return QStringLiteral("its text needs %1 px in %2").arg(needed).arg(room.width());
        if (check->width() < check->sizeHint().width() || check->height() < check->sizeHint().height())
            return QStringLiteral("smaller than its size hint %1x%2")
                .arg(check->sizeHint().width())
                .arg(check->sizeHint().height());
        return QString();
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
        QLineEdit *edit = spin->findChild<QLineEdit *>();
        const QString text = edit ? edit->text() : spin->text();
        const QRect room = edit ? edit->contentsRect() : spin->rect();
        const int needed = QFontMetrics(edit ? edit->font() : spin->font()).horizontalAdvance(text) + 4;
        if (needed > room.width())
            return QStringLiteral("\"%1\" needs %2 px in %3").arg(text).arg(needed).arg(room.width());
        return QString();
    }
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        const QRect room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const int needed = metrics.horizontalAdvance(combo->currentText());
        if (needed > room.width())
            return QStringLiteral("\"%1\" needs %2 px in %3").arg(combo->currentText()).arg(needed).arg(room.width());
        return QString();
    }
    if (auto *list = qobject_cast<QListWidget *>(widget)) {
        for (int i = 0; i < list->count(); ++i) {
            const int needed = metrics.horizontalAdvance(list->item(i)->text());
            if (needed > list->viewport()->width())
                return QStringLiteral("\"%1\" needs %2 px in %3")
                    .arg(list->item(i)->text())
                    .arg(needed)
                    .arg(list->viewport()->width());
        }
        return QString();
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        const int needed = metrics.horizontalAdvance(group->title());
        if (needed > group->width())
            return QStringLiteral("its title needs %1 px").arg(needed);
        return QString();
    }
    return QString();
}

// The shown widgets that the page itself placed (a group's own children and
// the page's parts), not the pieces a control is made of.
QList<QWidget *> shown_children(QWidget *container)
{
    QList<QWidget *> shown;
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden() && !child->isWindow())
            shown.append(child);
    }
    return shown;
}

// The rules for the children of `container`: inside `allowed` (in
// `container`'s coordinates) and inside the screen (`screen_in_container`),
// apart from each other, their texts fitting, their fonts no smaller than
// the platform's, no smaller than their least size hint. Problems go to
// `problems`.
void check_children(QWidget *container, const QRect &allowed, const QRect &screen_in_container, QStringList &problems)
{
    const QList<QWidget *> shown = shown_children(container);
    for (int i = 0; i < shown.size(); ++i) {
        QWidget *a = shown.at(i);
        const QRect g = a->geometry();
        if (g.isEmpty())
            problems.append(name_of(a) + QStringLiteral(" has no size"));
        if (!allowed.contains(g))
            problems.append(name_of(a) + QStringLiteral(" lies outside ") + rect_text(allowed));
        if (!screen_in_container.isNull() && !screen_in_container.contains(g))
            problems.append(name_of(a) + QStringLiteral(" lies outside the screen ") + rect_text(screen_in_container));
        for (int j = i + 1; j < shown.size(); ++j) {
            if (g.intersects(shown.at(j)->geometry()))
                problems.append(name_of(a) + QStringLiteral(" overlaps ") + name_of(shown.at(j)));
        }
        const QString misfit = text_misfit(a);
        if (!misfit.isEmpty())
            problems.append(name_of(a) + QStringLiteral(": ") + misfit);
        if (QFontInfo(a->font()).pixelSize() < platform_size())
            problems.append(name_of(a) + QStringLiteral(" has a font of %1 px, below the platform's %2")
                                             .arg(QFontInfo(a->font()).pixelSize())
                                             .arg(platform_size()));
        const QSize least = a->minimumSizeHint();
        if (!qobject_cast<QGroupBox *>(a) && least.isValid() &&
            (a->width() < least.width() || a->height() < least.height()))
            problems.append(
                name_of(a) +
                QStringLiteral(" is smaller than its least size %1x%2").arg(least.width()).arg(least.height()));
    }
}

// The ink of a label as it paints: the bounding box of every pixel it sets,
// in its parent's coordinates (null when it paints nothing).
QRect ink_of(QLabel *label)
{
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 24) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom)).translated(label->pos());
}

// The full-screen window as it paints now, into VORLIX_TEST_PAGE_SHOTS.
void save_shot(Vorlix2 &v, const QString &name)
{
    const QString folder = qEnvironmentVariable("VORLIX_TEST_PAGE_SHOTS");
    if (folder.isEmpty())
        return;
    QWidget *window = v.BigWindow;
    // Not under the red panel, which lies over the window until a sweep.
    const bool panel = !v.sweep_label->isHidden();
    v.sweep_label->hide();
    QImage image(window->size() * window->devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(window->devicePixelRatio());
    image.fill(Qt::black);
    QPainter painter(&image);
    window->render(&painter);
    painter.end();
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    v.sweep_label->setVisible(panel);
}

} // namespace

class tst_page_fit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pages_fit_data();
    void pages_fit();
    void days_keep_their_size_on_landscape_screens_data();
    void days_keep_their_size_on_landscape_screens();
    void cleanupTestCase();

private:
    std::unique_ptr<offscreen::ScreenLayoutRestorer> restorer;
    QElapsedTimer clock;
    QStringList arrangements;
};

void tst_page_fit::initTestCase()
{
    restorer = std::make_unique<offscreen::ScreenLayoutRestorer>();
    QVERIFY2(!restorer->start.isEmpty(), "needs the offscreen platform");
    clock.start();
}

void tst_page_fit::cleanupTestCase()
{
    qInfo("%s", qPrintable(arrangements.join(QLatin1Char('\n'))));
    qInfo("scale %s, dpi %s: %lld ms", qgetenv("QT_SCALE_FACTOR").constData(),
          qgetenv("VORLIX_TEST_SCREEN_DPI").constData(), clock.elapsed());
}

void tst_page_fit::pages_fit_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("long_texts");
    for (const QSize &screen : screens) {
        for (const QString &language : languages) {
            for (bool long_ones : {false, true})
                QTest::addRow("%dx%d %s %s", screen.width(), screen.height(), qPrintable(language),
                              long_ones ? "long texts" : "short texts")
                    << screen << language << long_ones;
        }
    }
}

void tst_page_fit::pages_fit()
{
    QFETCH(QSize, screen);
    QFETCH(QString, language);
    QFETCH(bool, long_texts);
    const Texts &texts = long_texts ? ::long_texts : short_texts;

    QJsonObject entry = offscreen::screen_entry(QStringLiteral("primary"), QRect(QPoint(0, 0), screen));
    const int dpi = qEnvironmentVariableIntValue("VORLIX_TEST_SCREEN_DPI");
    if (dpi > 0)
        entry.insert(QStringLiteral("logicalDpi"), dpi);
    QVERIFY(offscreen::set_configuration(QJsonObject{{QStringLiteral("screens"), QJsonArray{entry}}}));
    const QRect logical = QGuiApplication::primaryScreen()->geometry();

    TempWorkDir dir;
    if (language != QLatin1String("zh-CN"))
        QVERIFY(plant_translation(language));
    auto v = quiet_object({{QStringLiteral("language"), language},
                           {QStringLiteral("SmallWindow_text"), texts.bar},
                           {QStringLiteral("BigWindow_text"), texts.main},
                           {QStringLiteral("BigWindow_small_text"), texts.small},
                           {QStringLiteral("targetDateTime"),
                            QDateTime::currentDateTime().addSecs(texts.days * day + hour).toString(date_time_format)}});
    QCOMPARE(v->language, language);
    QCOMPARE(v->screen_rect, logical);
    const QRect screen_rect(QPoint(0, 0), logical.size());
    QStringList problems;

    // The settings page, as it shows: the window on screen gives every
    // control its size (a hidden one gets it only as it shows).
    v->is_show_BigWindow_check->setChecked(true);
    v->layout_settings_page();
    v->settings_page->show();
    v->BigWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(v->BigWindow));
    const bool scrolls = v->settings_scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    arrangements.append(
        QStringLiteral("%1 %2 %3: settings in %4 column(s), font step %5%6")
            .arg(screen_name(screen), language, long_texts ? QStringLiteral("long") : QStringLiteral("short"))
            .arg(v->settings_columns)
            .arg(v->settings_font_step)
            .arg(scrolls ? QStringLiteral(", scrolling") : QString()));
    const QString shot = QStringLiteral("%1-%2-%3-%4")
                             .arg(screen_name(screen), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")),
                                  language, long_texts ? QStringLiteral("long") : QStringLiteral("short"));
    save_shot(*v, QStringLiteral("settings-") + shot);
    if (!screen_rect.contains(v->settings_page->geometry()))
        problems.append(QStringLiteral("the settings page ") + rect_text(v->settings_page->geometry()) +
                        QStringLiteral(" lies outside the screen"));
    QWidget *content = v->settings_content;
    const QRect content_on_screen(content->mapTo(v->BigWindow, QPoint(0, 0)), content->size());
    // Without scrolling all of it lies on the screen.
    const QRect screen_in_content = scrolls ? QRect() : screen_rect.translated(-content_on_screen.topLeft());
    if (!scrolls && !screen_rect.contains(content_on_screen))
        problems.append(QStringLiteral("the page's content lies outside the screen"));
    check_children(content, content->rect(), screen_in_content, problems);
    for (QWidget *part : shown_children(content)) {
        if (auto *group = qobject_cast<QGroupBox *>(part)) {
            // Below the title, inside the frame.
            const int title_bottom = QFontMetrics(group->font()).height();
            check_children(group, QRect(0, title_bottom, group->width(), group->height() - title_bottom),
                           scrolls ? QRect() : screen_in_content.translated(-group->pos()), problems);
        }
    }
    // Where it scrolls, the scroll bars are the platform's, inside the page.
    if (scrolls && !v->settings_page->rect().contains(v->settings_scroll->geometry()))
        problems.append(QStringLiteral("the scroll area leaves the page"));

    // The welcome page, in this language.
    v->settings_page->hide();
    v->create_welcome_page();
    QCoreApplication::processEvents();
    QLabel *welcome = v->welcome_label;
    if (welcome->geometry() != screen_rect)
        problems.append(QStringLiteral("the welcome page is not the screen: ") + rect_text(welcome->geometry()));
    const QString greeting_misfit = text_misfit(welcome);
    if (!greeting_misfit.isEmpty())
        problems.append(QStringLiteral("the greeting: ") + greeting_misfit);
    check_children(welcome, screen_rect, screen_rect, problems);
    save_shot(*v, QStringLiteral("welcome-") + shot);
    {
        QTextDocument document;
        document.setDefaultFont(welcome->font());
        document.setDocumentMargin(0);
        document.setHtml(welcome->text());
        document.setTextWidth(welcome->contentsRect().width());
        const QRect greeting(welcome->contentsRect().topLeft(),
                             QSize(welcome->contentsRect().width(), qCeil(document.size().height())));
        if (greeting.intersects(v->welcome_button->geometry()))
            problems.append(QStringLiteral("the greeting ") + rect_text(greeting) +
                            QStringLiteral(" meets the button ") + name_of(v->welcome_button));
        // The picture keeps its shape, as large as the screen lets it be.
        const QSize picture = v->backdrop_label->pixmap().size() / v->backdrop_label->pixmap().devicePixelRatio();
        if (v->backdrop_label->hasScaledContents() || qAbs(picture.width() * 1080 - picture.height() * 1920) > 1920 ||
            (picture.width() != logical.width() && picture.height() != logical.height()) ||
            picture.width() > logical.width() || picture.height() > logical.height())
            problems.append(QStringLiteral("the picture is %1x%2 on a screen of %3x%4")
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(logical.width())
                                .arg(logical.height()));
    }
    delete v->welcome_label; // takes its button along
    v->welcome_label = nullptr;
    v->welcome_button = nullptr;
    v->welcome_open = false;

    // The countdown page, as a reminder shows it.
    v->targetDateTime = v->now.addSecs(texts.days * day + hour);
    v->set_countdown_texts();
    v->layout_countdown_page(1.0);
    v->centre_countdown_page();
    v->countdown_page->show();
    QCoreApplication::processEvents();
    QLabel *page = v->countdown_page;
    save_shot(*v, QStringLiteral("countdown-") + shot);
    if (!screen_rect.contains(page->geometry()))
        problems.append(QStringLiteral("the countdown page ") + rect_text(page->geometry()) +
                        QStringLiteral(" lies outside the screen"));
    const QList<QLabel *> pieces{v->BigWindow_text_label, v->remaining_label, v->days_label, v->days_unit_label,
                                 v->BigWindow_small_text_label};
    QList<QPair<QString, QRect>> inks;
    for (QLabel *label : pieces) {
        if (!page->rect().contains(label->geometry()))
            problems.append(name_of(label) + QStringLiteral(" lies outside the page ") + rect_text(page->rect()));
        const QString misfit = text_misfit(label);
        if (!misfit.isEmpty())
            problems.append(name_of(label) + QStringLiteral(": ") + misfit);
        if (QFontInfo(label->font()).pixelSize() < platform_size())
            problems.append(name_of(label) + QStringLiteral(" has a font below the platform's"));
        if (label != v->days_label && label->font().pixelSize() >= v->days_label->font().pixelSize())
            problems.append(name_of(label) + QStringLiteral(" is as large as the number of days"));
        inks.append({name_of(label), ink_of(label)});
    }
    inks.append({QStringLiteral("the red bar"), v->red_bar->geometry()});
    for (int i = 0; i < inks.size(); ++i) {
        for (int j = i + 1; j < inks.size(); ++j) {
            if (inks.at(i).second.intersects(inks.at(j).second))
                problems.append(QStringLiteral("the ink of %1 %2 meets that of %3 %4")
                                    .arg(inks.at(i).first, rect_text(inks.at(i).second), inks.at(j).first,
                                         rect_text(inks.at(j).second)));
        }
    }
    if (v->days_label->text() != QString::number(texts.days))
        problems.append(QStringLiteral("the number reads ") + v->days_label->text());

    // The floating bar: on its screen, the time whole.
    v->BigWindow->hide();
    v->update_SmallWindow();
    if (!logical.contains(v->geometry()))
        problems.append(QStringLiteral("the bar ") + rect_text(v->geometry()) + QStringLiteral(" leaves the screen"));
    const QString time =
        bar_text(QString(), v->remaining_seconds, {v->tr("天", "Floating Bar"), v->tr("时"), v->tr("分"), v->tr("秒 ")})
            .mid(1);
    if (!v->SmallWindow_label->text().endsWith(time))
        problems.append(QStringLiteral("the bar reads \"%1\"").arg(v->SmallWindow_label->text()));
    if (QFontMetrics(v->SmallWindow_label->font()).horizontalAdvance(v->SmallWindow_label->text()) >
        v->SmallWindow_label->width())
        problems.append(QStringLiteral("the bar's text is wider than the bar"));
    if (QFontInfo(v->SmallWindow_label->font()).pixelSize() < platform_size())
        problems.append(QStringLiteral("the bar's font is below the platform's"));

    // QtTest cuts long messages: each problem on a line of its own first.
    for (const QString &problem : std::as_const(problems))
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("%1 problem(s), the first: %2").arg(problems.size()).arg(problems.value(0))));
}

void tst_page_fit::days_keep_their_size_on_landscape_screens_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("main_text");
    for (const QSize &screen : screens) {
        if (screen.width() < screen.height())
            continue;
        QTest::addRow("%dx%d, built-in text", screen.width(), screen.height()) << screen << short_texts.main;
        QTest::addRow("%dx%d, long text", screen.width(), screen.height()) << screen << long_texts.main;
    }
}

// The number of days is as large on a landscape screen as the page made it
// before with the built-in text (shrunk by tenths until it fitted the width;
// on 16:9 screens not at all), whatever the main text's length.
void tst_page_fit::days_keep_their_size_on_landscape_screens()
{
    QFETCH(QSize, screen);
    QFETCH(QString, main_text);

    QVERIFY(offscreen::set_configuration(
        QJsonObject{{QStringLiteral("screens"),
                     QJsonArray{offscreen::screen_entry(QStringLiteral("primary"), QRect(QPoint(0, 0), screen))}}}));
    const QSize logical = QGuiApplication::primaryScreen()->geometry().size();
    TempWorkDir dir;
    auto v = quiet_object({{QStringLiteral("BigWindow_text"), main_text}});
    v->targetDateTime = v->now.addSecs(123 * day + hour);
    v->set_countdown_texts();
    v->layout_countdown_page(1.0);

    // The size it had: the built-in text's page at 1.0, 0.9, ... until it
    // was no wider than the screen, the red bar at its full size.
    const auto width_at = [&](const QString &text, int pixel_size) {
        QLabel probe;
        QFont font;
        font.setPixelSize(pixel_size);
        probe.setFont(font);
        probe.setStyleSheet(v->remaining_label->styleSheet());
        probe.setText(text);
        return probe.sizeHint().width();
    };
    const int bar = v->red_bar->width();
    double f = 1.0;
    int before = 0;
    for (;;) {
        const CountdownFontSizes sizes = countdown_font_sizes(logical.height(), f);
        const int column =
            qMax(width_at(short_texts.main, sizes.text), width_at(v->remaining_label->text(), sizes.text) + bar);
        const int page =
            column + width_at(QStringLiteral("123"), sizes.days) + width_at(v->days_unit_label->text(), sizes.text);
        before = sizes.days;
        if (page <= logical.width() || f < 0.15)
            break;
        f -= 0.1;
    }
    const int now = v->days_label->font().pixelSize();
    QVERIFY2(now >= before, qPrintable(QStringLiteral("%1 px, before %2 px").arg(now).arg(before)));
    if (qAbs(logical.width() * 9 - logical.height() * 16) < logical.width())
        QCOMPARE(now, countdown_font_sizes(logical.height(), 1.0).days);
    // And the page lies on the screen.
    v->centre_countdown_page();
    QVERIFY(QRect(QPoint(0, 0), logical).contains(v->countdown_page->geometry()));
}

QTEST_MAIN(tst_page_fit)
#include "tst_page_fit.moc"
