// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The settings password is never kept, only a salted, slow key made from it
// (PBKDF2 with HMAC-SHA256, Qt's QPasswordDigestor), in one text that says how
// it was made:
//
//     pbkdf2-sha256$<iterations>$<salt>$<key>
//
// the salt and the key in base64 (standard alphabet, with or without the '='
// padding; the program writes none, so that the text needs no quotes in an INI
// file). The iterations are in the text, so a later version can make checks
// slower without losing the passwords set before.

struct PasswordHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// One check costs about 0.1 s on the machine this was measured on
// (bench_lock_check); a computer five times slower still answers in half a
// second.
constexpr int password_hash_iterations = 100000;
// A text with fewer iterations is no key the program would make and is too
// quick to slow anyone down; with more, one check would take minutes.
constexpr int password_hash_min_iterations = 1000;
constexpr int password_hash_max_iterations = 10000000;
constexpr int password_salt_bytes = 16;
constexpr int password_min_salt_bytes = 8;
constexpr int password_max_salt_bytes = 256;
constexpr int password_key_bytes = 32; // SHA-256's output

// The key of `password` (its Unicode NFC form in UTF-8, so that the same
// characters typed through different input methods give the same key).
QByteArray password_key(const QString &password, const QByteArray &salt, int iterations);

// A new hash of `password` with a fresh random salt (QRandomGenerator::system),
// or with the salt given (tests).
PasswordHash make_password_hash(const QString &password, int iterations = password_hash_iterations);
PasswordHash make_password_hash(const QString &password, const QByteArray &salt,
                                int iterations = password_hash_iterations);

// The stored text of a hash, and a stored text read back. Blanks around the
// text are dropped; anything else not in the form above (another algorithm,
// a number out of range, base64 that is not canonical, a key of another
// length) is no hash.
QString password_hash_text(const PasswordHash &hash);
std::optional<PasswordHash> parsed_password_hash(QStringView text);

// Whether `password` gives the hash's key; the keys are compared in constant
// time.
bool password_matches(const PasswordHash &hash, const QString &password);

// Whether two byte strings are equal, in a time that depends on their length
// only, not on where they differ.
bool same_bytes(QByteArrayView a, QByteArrayView b);

// What the lock's stored value holds: no password (empty or blanks), a usable
// hash, or a text that is no hash (a hand edit gone wrong, a damaged file).
enum class PasswordRecord {
    None,
    Usable,
    Broken,
};
PasswordRecord password_record(QStringView stored);

// Whether a new password may be set: at least password_min_length
// characters, typed the same twice.
enum class NewPassword {
    Acceptable,
    Empty,
    TooShort,
    Mismatch,
};
constexpr int password_min_length = 4;
NewPassword new_password_check(const QString &password, const QString &repeated);
