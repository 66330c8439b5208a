#include "settings/settings_math.h"

SettingsMetrics settings_metrics(QSize screen)
{
    SettingsMetrics m;
    m.group_font = static_cast<int>(screen.height() * 0.015);
    m.control_font = static_cast<int>(screen.height() * 0.02);
    m.frame = m.group_font / 2;
    m.group_width = static_cast<int>(screen.width() * 0.4);
    m.first_row_y = static_cast<int>(screen.height() * 0.02);
    return m;
}

QString group_style_sheet(int frame, SettingsGroup group)
{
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
    }
    return sheet;
}

QString indicator_style_sheet(Indicator shape, int font_pixel_size)
{
    const QString widget = shape == Indicator::Box ? QStringLiteral("QCheckBox") : QStringLiteral("QRadioButton");
    const int side = qMax(8, font_pixel_size * 3 / 4);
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
    return static_cast<int>(natural_height / 0.618);
}

bool is_safe_language_code(const QString &code)
{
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
    return folder + QLatin1Char('/') + code + QStringLiteral(".qm");
}
