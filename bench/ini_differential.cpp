// SPDX-License-Identifier: GPL-3.0-or-later
// The program's reading and writing of "config.ini" against QSettings on
// seeded random hand-edited files (tests/ini_differential.h), for runs longer
// than the test suite's and for the QSettings of Windows under Wine:
//
//   bench_ini_differential [CASES [SEED [show]]]
//
// prints the number of files read, written and made in QSettings' own form,
// how many held a line QSettings would run on, and the first differences.
// Exit code 0 when there were none. With "show", the case of SEED in full.

#include <QCoreApplication>

#include <cstdio>

#include "ini_differential.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int cases = args.size() > 1 ? args.at(1).toInt() : 20000;
    const quint32 seed = args.size() > 2 ? args.at(2).toUInt() : 20260101;
    const IniDialect dialect = native_ini_dialect();
    if (args.size() > 3 && args.at(3) == QLatin1String("show")) {
        std::printf("%s\n", ini_differential::described(seed, dialect).toUtf8().constData());
        return 0;
    }
    const ini_differential::Outcome outcome = ini_differential::run(seed, cases, dialect, 10);
    std::printf("dialect: %s\nfiles read: %d, written: %d, in QSettings' form: %d; with a line QSettings runs on: %d\n"
                "comparisons: %d keys read, %d keys written\ndifferences: %d\n",
                dialect.keys_ignore_case ? "Windows" : "Unix", outcome.files_read, outcome.files_written,
                outcome.qsettings_form_files, outcome.runs_on_files,
                outcome.files_read * int(config_key_table().size()),
                (outcome.files_written + outcome.qsettings_form_files) * int(config_key_table().size()),
                int(outcome.differences.size()));
    for (const QString &difference : outcome.differences)
        std::printf("%s\n\n", difference.toUtf8().constData());
    return outcome.differences.isEmpty() ? 0 : 1;
}
