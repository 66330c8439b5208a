#include "app/vorlix2.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

void Vorlix2::create_tray_icon()
{
    tray_icon = new QSystemTrayIcon(QIcon(QStringLiteral(":/img/Vorlix-2_icon.512px.png")), this);
    tray_icon->setToolTip(tr("Vorlix"));
    auto *menu = new QMenu(this);

    // The order of the actions matters: retranslate finds them by position.
    QAction *settings_action = menu->addAction(tr("设置"));
    connect(settings_action, &QAction::triggered, this, &Vorlix2::open_settings);
    QAction *refresh_action = menu->addAction(tr("刷新"));
    connect(refresh_action, &QAction::triggered, this, &Vorlix2::load_config);
    QAction *quit_action = menu->addAction(tr("退出"));
    connect(quit_action, &QAction::triggered, this, &QCoreApplication::quit);

    tray_icon->setContextMenu(menu);
    tray_icon->show();
}
