// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// The interface language of a first start: the shipped translation that
// matches the system's locale (Japanese: "ja"; Chinese of Taiwan, Hong Kong
// or Macao, or in traditional characters: "zh-TW"; any other Chinese:
// "zh-CN"; anything else: "en"), where `offered` says that its translation
// is there. Otherwise a Chinese reader gets "zh-CN", everybody else "en"
// where that is offered, else "zh-CN", the source language, which always is.
QString first_run_language(const QLocale &locale, const std::function<bool(const QString &code)> &offered);
