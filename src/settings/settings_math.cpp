// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_math.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Works out the settings page's font sizes, style sheets, column arrangement and widths from plain
// values, and checks language codes and builds their file paths. Each function depends only on its
// arguments. The sizes that settings_arranged_size adds up are of the kind
// settings_columns_that_fit compares with the room available; when that gives 0,
// settings_scrolling_columns can choose by width alone.
SettingsMetrics settings_metrics(int platform_pixel_size, int step)
{
    const int p = qMax(1, platform_pixel_size);
    // G and C in platform sizes, step by step.
    constexpr double group_ratio[settings_font_steps] = {4.0 / 3.0, 1.0, 1.0};
    constexpr double control_ratio[settings_font_steps] = {16.0 / 9.0, 4.0 / 3.0, 1.0};
    // The step indexes both ratio tables, so it is clamped: a negative step acts as 0, and 3 or
    // more as 2.
    const int i = qBound(0, step, settings_font_steps - 1);
    SettingsMetrics m;
    // For a 12 px platform font the group and control sizes are 16 and 21 at step 0, 12 and 16 at
    // step 1, and 12 and 12 at step 2. Step 0 then gives a frame of 8, a spacing of 5 and a gap of
    // 21.
    m.group_font = qMax(p, int(std::lround(p * group_ratio[i])));
    m.control_font = qMax(p, int(std::lround(p * control_ratio[i])));
    m.frame = m.group_font / 2;
    m.spacing = qMax(2, m.control_font / 4);
    m.group_gap = m.control_font;
    return m;
}

QString group_style_sheet(int frame, SettingsGroup group)
{
    // The same number serves as top margin and corner radius; the title is drawn in that margin,
    // so a smaller frame leaves it less room.
    const QString n = QString::number(frame);
    QString sheet =
        QStringLiteral("QGroupBox {border: 1px solid rgba(255, 0, 0, 0.5); color: red; margin-top: ") + n +
        QStringLiteral("px; border-radius: ") + n +
        QStringLiteral("px;} QGroupBox::title {subcontrol-origin: margin; subcontrol-position: top left;} ");
    switch (group) {
    case SettingsGroup::Text:
        sheet += QStringLiteral("QLabel{color: white}");
        break;
    case SettingsGroup::Reminder:
        sheet += QStringLiteral("QCheckBox {color: white;}");
        break;
    case SettingsGroup::Bar:
        sheet += QStringLiteral("QRadioButton {color: white;} QCheckBox {color: white;}");
        break;
    case SettingsGroup::Countdowns:
        sheet += QStringLiteral("QLabel{color: white} QCheckBox {color: white;}");
        break;
    }
    return sheet;
}

QString indicator_style_sheet(Indicator shape, int font_pixel_size)
{
    const QString widget = shape == Indicator::Box ? QStringLiteral("QCheckBox") : QStringLiteral("QRadioButton");
    const int side = qMax(8, font_pixel_size * 3 / 4);
    // A 16 px font gives a side of 12. With its 1 px border the round mark is 14 px across, so a
    // radius of 12 / 2 + 1 = 7 makes it a circle.
    const int radius = shape == Indicator::Box ? 2 : side / 2 + 1;
    return widget +
           QStringLiteral("::indicator {width: %1px; height: %1px; border: 1px solid white; border-radius: %2px; "
                          "background: transparent;} ")
               .arg(side)
               .arg(radius) +
           widget + QStringLiteral("::indicator:checked {background: red;} ") + widget +
           QStringLiteral("::indicator:disabled {border-color: gray;} ") + widget +
           QStringLiteral("::indicator:checked:disabled {background: gray;}");
}

int caption_row_height(int natural_height)
{
    // The result is cut, not rounded: 20 / 0.618 is about 32.4 and gives 32.
    return static_cast<int>(natural_height / 0.618);
}

QSize settings_arranged_size(const QList<QSize> &sizes, const QList<SettingsColumn> &columns, int page_columns,
                             int spacing, int gap)
{
    // Width and height of each column (one column: everything in the first).
    int width[2] = {0, 0};
    int height[2] = {0, 0};
    int across_width = 0;
    int across_height = 0;
    // Spacing goes between parts, not before the first: heights of 30 and 40 with a spacing of 5
    // add up to 75.
    const auto add = [spacing](int &total, int extent) {
        total += (total > 0 ? spacing : 0) + extent;
    };
    // Stops at the shorter list, so a part without a column, or a column without a size, is
    // ignored.
    for (int i = 0; i < sizes.size() && i < columns.size(); ++i) {
        const QSize size = sizes.at(i);
        const SettingsColumn column = columns.at(i);
        if (page_columns == 2 && column == SettingsColumn::Across) {
            across_width = qMax(across_width, size.width());
            add(across_height, size.height());
            continue;
        }
        // On a page of one column even the Right and Across parts land in column 0, in list order.
        const int c = page_columns == 2 && column == SettingsColumn::Right ? 1 : 0;
        width[c] = qMax(width[c], size.width());
        add(height[c], size.height());
    }
    if (page_columns != 2)
        return QSize(width[0], height[0]);
    const int columns_width = width[0] + width[1] + gap;
    const int columns_height = qMax(height[0], height[1]);
    // Columns 300 and 200 wide with a gap of 40 take 540, unless a part across both is wider.
    // Heights of 400 and 350 with 30 below and a spacing of 5 take 435.
    return QSize(qMax(columns_width, across_width), columns_height + (across_height > 0 ? spacing + across_height : 0));
}

int settings_columns_that_fit(QSize available, QSize two_columns, QSize one_column)
{
    const auto fits = [available](QSize size) {
        return size.width() <= available.width() && size.height() <= available.height();
    };
    // A square area counts as landscape. In portrait a single column is tried first, but two are
    // still taken when only they fit.
    const bool portrait = available.height() > available.width();
    if (portrait && fits(one_column))
        return 1;
    if (fits(two_columns))
        return 2;
    if (fits(one_column))
        return 1;
    return 0;
}

int settings_scrolling_columns(QSize available, QSize two_columns)
{
    return two_columns.width() <= available.width() ? 2 : 1;
}

int settings_page_width(int screen_width, int available_width, int needed_width)
{
    const int preferred = static_cast<int>(screen_width * 0.9);
    // The available width has the last word: a 1920 px screen prefers 1728, a need of 1800 raises
    // that to 1800, and 1700 available cuts it to 1700.
    return qMin(available_width, qMax(needed_width, preferred));
}

int settings_column_gap(int screen_width, int available_width, int columns_width, int minimum_gap)
{
    // The room is negative when the columns are already too wide; the minimum gap then applies,
    // even though the total no longer fits.
    const int room = available_width - columns_width;
    return qMax(minimum_gap, qMin(static_cast<int>(screen_width * 0.1), room));
}

bool is_safe_language_code(const QString &code)
{
    // Two dots are refused anywhere in the code, so "a..b" fails as well as "..".
    if (code.isEmpty() || code.contains(QLatin1String("..")))
        return false;
    for (const QChar c : code) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString translation_file(const QString &code, const QString &folder)
{
    // The parts are joined as given: the code is not checked here, nor whether the file exists.
    return folder + QLatin1Char('/') + code + QStringLiteral(".qm");
}
