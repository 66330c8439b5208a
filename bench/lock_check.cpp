// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one check of the settings password: password_matches() with the
// iterations the program stores (a right and a wrong password, alternated),
// against the same number of HMAC-SHA256 rounds made directly with
// QMessageAuthenticationCode, which is what PBKDF2 does for a 32-byte key.
// The first ratio says what QPasswordDigestor adds to the rounds; the second
// that a wrong password costs what a right one does.
//
//   bench_lock_check [REPEATS]
//
// Prints "check_ms=<median> wrong_ms=<median> rounds_ms=<median> iterations=<n>
// ratio=<check/rounds> wrong_ratio=<wrong/check>".

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_common.h"
#include "settings/lock_hash.h"

int main(int argc, char **argv)
{
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 9;
    QCoreApplication app(argc, argv);
    const QString password = QStringLiteral("chalk&Board7");
    const PasswordHash hash = make_password_hash(password);

    // One PBKDF2 block by hand: U1 = HMAC(P, S || 1), Ui = HMAC(P, Ui-1).
    const auto rounds = [&hash, &password] {
        QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password.toUtf8());
        hmac.addData(hash.salt + QByteArray("\x00\x00\x00\x01", 4));
        QByteArray u = hmac.result();
        QByteArray key = u;
        for (int i = 1; i < hash.iterations; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            for (int b = 0; b < key.size(); ++b)
                key[b] = char(key[b] ^ u[b]);
        }
        return key;
    };
    if (rounds() != hash.key || !password_matches(hash, password))
        return 1; // the reference must do the same work

    std::vector<double> check_ms, wrong_ms, rounds_ms;
    bool all_right = true;
    for (int i = 0; i < repeats; ++i) {
        qint64 start = monotonic_ns();
        all_right = password_matches(hash, password) && all_right;
        check_ms.push_back((monotonic_ns() - start) / 1e6);
        start = monotonic_ns();
        all_right = !password_matches(hash, QStringLiteral("chalk&Board8")) && all_right;
        wrong_ms.push_back((monotonic_ns() - start) / 1e6);
        start = monotonic_ns();
        all_right = rounds() == hash.key && all_right;
        rounds_ms.push_back((monotonic_ns() - start) / 1e6);
    }
    if (!all_right)
        return 1;
    const double check = median_of(check_ms);
    const double wrong = median_of(wrong_ms);
    const double direct = median_of(rounds_ms);
    std::printf("check_ms=%.1f wrong_ms=%.1f rounds_ms=%.1f iterations=%d ratio=%.2f wrong_ratio=%.2f\n", check, wrong,
                direct, hash.iterations, check / direct, wrong / check);
    return 0;
}
