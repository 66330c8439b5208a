#pragma once

#include <QSize>
#include <QString>

// Screen-derived figures of the settings page, kept free of widgets.
struct SettingsMetrics
{
    int group_font = 0;   // G: group boxes, check boxes, date-time edit, preview button
    int control_font = 0; // C: captions, edits, combo box, spin boxes, radio buttons
    int frame = 0;        // N: margin-top and corner radius of the group frames
    int group_width = 0;  // width of each group box
    int first_row_y = 0;  // y0: first row inside a group, below its title
};
SettingsMetrics settings_metrics(QSize screen);

enum class SettingsGroup { Text, Reminder, Bar };
QString group_style_sheet(int frame, SettingsGroup group);

// Check boxes and radio buttons draw their mark in their text colour, which
// the group style sheets make white on a white box: this sheet gives them a
// red mark inside a white frame sized from their font.
enum class Indicator { Box, Round };
QString indicator_style_sheet(Indicator shape, int font_pixel_size);

// A caption row is 1/0.618 times the caption's natural height.
int caption_row_height(int natural_height);

// A language code is the name of a file in the "lang" folder: any code is
// taken but one that could lead out of it (a path separator, "..", a control
// character) or that is empty.
bool is_safe_language_code(const QString &code);

// "<folder>/<code>.qm", the folder as shared_folder gives it ("./lang" when
// the working folder has one).
QString translation_file(const QString &code, const QString &folder);
