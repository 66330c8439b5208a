// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <qnamespace.h>

class QWidget;

// The settings page's figures, kept free of widgets. Its fonts follow the
// platform's font (QApplication::font(), at the user's scale): the group
// size G for the group titles, check boxes, the date-time edit and the
// preview button, the control size C for the captions, edits, lists, spin
// boxes and radio buttons. At step 0 their ratios to a 12 px platform font
// give the 16 and 21 px the page always had on a 1920x1080 screen; each
// further step, for a screen the page does not fit otherwise, is smaller,
// down to the platform's size itself, never below it.
struct SettingsMetrics
{
    int group_font = 0;   // G
    int control_font = 0; // C
    int frame = 0;        // N: margin-top and corner radius of the group frames (G / 2)
    int spacing = 0;      // between the rows of a group, and around the page
    int group_gap = 0;    // between two groups of a column
};
constexpr int settings_font_steps = 3;
SettingsMetrics settings_metrics(int platform_pixel_size, int step);

enum class SettingsGroup { Text, Reminder, Bar, Countdowns };
QString group_style_sheet(int frame, SettingsGroup group);

// Check boxes and radio buttons draw their mark in their text colour, which
// the group style sheets make white on a white box: this sheet gives them a
// red mark inside a white frame sized from their font.
enum class Indicator { Box, Round };
QString indicator_style_sheet(Indicator shape, int font_pixel_size);

// A caption row is 1/0.618 times the caption's natural height.
int caption_row_height(int natural_height);

// The page is an ordered list of parts (its groups and the close button),
// each in a column: on a page of two columns the left and the right parts
// stack in their columns, in list order, and the parts across both come
// below them; on a page of one column every part follows the list.
enum class SettingsColumn { Left, Right, Across };
struct SettingsPagePart
{
    QWidget *widget = nullptr;
    SettingsColumn column = SettingsColumn::Left;
    Qt::Alignment alignment; // within its column; none: the column's width
};

// The size the parts take at their hinted sizes (`sizes`, parallel to
// `columns`), `gap` between two columns and `spacing` between two parts of a
// column. Each of two columns is as wide as its widest part.
QSize settings_arranged_size(const QList<QSize> &sizes, const QList<SettingsColumn> &columns, int page_columns,
                             int spacing, int gap);

// How many columns fit a page of `available` size: 2 or 1, 0 when neither
// arrangement fits. A portrait screen takes one column where it fits, a
// landscape one two columns.
int settings_columns_that_fit(QSize available, QSize two_columns, QSize one_column);

// The columns of a page that scrolls: two where they fit the width (the page
// then scrolls up and down only), otherwise one.
int settings_scrolling_columns(QSize available, QSize two_columns);

// The page's width: as wide as a page of two columns at 0.4 of the screen's
// width each was (0.9 of it), never narrower than its parts need, and never
// wider than the room there is. The gap between two columns is a tenth of
// the screen's width where that room is there, and `minimum_gap` at least.
int settings_page_width(int screen_width, int available_width, int needed_width);
int settings_column_gap(int screen_width, int available_width, int columns_width, int minimum_gap);

// A language code is the name of a file in the "lang" folder: any code is
// taken but one that could lead out of it (a path separator, "..", a control
// character) or that is empty.
bool is_safe_language_code(const QString &code);

// "<folder>/<code>.qm", the folder as shared_folder gives it ("./lang" when
// the working folder has one).
QString translation_file(const QString &code, const QString &folder);
