// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The settings page's About line: the program's name, version and license,
// and the folder where it keeps config.ini, timelist and Vorlix.log, which a
// click (or Return or Space) opens in the desktop's file manager. A folder
// too long for the line is shortened in its middle; the whole path is in the
// tooltip and in what screen readers hear.
class AboutLine : public QWidget
{
    Q_OBJECT

public:
    AboutLine(const QString &folder, QWidget *parent);

    // Puts the current translation on the line's texts.
    void retranslate();
    // Places the line at (x, y), `width` wide and as high as it needs, and
    // lays out its parts at once (a hidden widget gets no resize event).
    void place(int x, int y, int width);

    QLabel *info_label() const
    {
        return info;
    }
    QPushButton *folder_button() const
    {
        return button;
    }
    QString folder() const
    {
        return shown_folder;
    }

    // What opens the folder; QDesktopServices::openUrl unless set (tests
    // record the URL here).
    std::function<bool(const QUrl &)> open_url;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void folder_not_opened(const QString &folder);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void open_folder();
    void place_parts();

    QString shown_folder; // with the system's separators
    QLabel *info = nullptr;
    QPushButton *button = nullptr;
};

// The line's text before the folder, e.g. "Vorlix 1.2.3-Beta.4 · 许可证 GPL-3.0-or-later · 文件保存在".
QString about_text(const QString &version, const QString &license);
