// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/lock_hash.h"

#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

// Turns a password into a salted PBKDF2 key, writes that key as one text, reads such a text back
// and checks a password against it. password_hash_text and parsed_password_hash mirror each other:
// one joins four fields with '$', the other splits them and checks each one. Making and checking a
// hash both go through password_key, so both sides derive the key alike. No call leaves state
// behind for the next.
const QLatin1String hash_name("pbkdf2-sha256");

// Canonical base64 only: the decoded bytes, encoded again, give the same text
// (so "Y", a single character, or stray bits in the last one are refused).
std::optional<QByteArray> decoded_base64(QStringView text)
{
    // Empty text would decode to no bytes and pass the comparison below, so it is refused first.
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    const QByteArray latin1 = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(latin1, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // The padding goes from a copy, so "YWI=" and "YWI" both match the re-encoded "YWI". "YWJ"
    // decodes to the same two bytes but differs from it and is refused.
    QByteArray unpadded = latin1;
    while (unpadded.endsWith('='))
        unpadded.chop(1);
    if (decoded.decoded.toBase64(QByteArray::OmitTrailingEquals) != unpadded)
        return std::nullopt;
    return decoded.decoded;
}

// A decimal number of digits only (no sign, no blanks), in range.
std::optional<int> iterations_from(QStringView text)
{
    // Nine digits are at most 999999999, which fits an int, so the loop below cannot overflow.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == QLatin1Char('0')))
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value < password_hash_min_iterations || value > password_hash_max_iterations)
        return std::nullopt;
    return value;
}

} // namespace

// The stored text records the iterations and the salt but not the normalization, so a change to
// that step would make stored non-ASCII passwords stop matching.
QByteArray password_key(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              password.normalized(QString::NormalizationForm_C).toUtf8(), salt,
                                              iterations, password_key_bytes);
}

PasswordHash make_password_hash(const QString &password, int iterations)
{
    QByteArray salt(password_salt_bytes, Qt::Uninitialized);
    // The salt starts uninitialized and is filled as 16 / 4 = 4 words. password_salt_bytes has to
    // stay a multiple of 4, or its last bytes would be left unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), password_salt_bytes / 4);
    return make_password_hash(password, salt, iterations);
}

// Neither the salt's length nor the iterations are checked here; values outside the parser's
// limits give a text that parsed_password_hash refuses.
PasswordHash make_password_hash(const QString &password, const QByteArray &salt, int iterations)
{
    return PasswordHash{iterations, salt, password_key(password, salt, iterations)};
}

QString password_hash_text(const PasswordHash &hash)
{
    return hash_name + QLatin1Char('$') + QString::number(hash.iterations) + QLatin1Char('$') +
           QString::fromLatin1(hash.salt.toBase64(QByteArray::OmitTrailingEquals)) + QLatin1Char('$') +
           QString::fromLatin1(hash.key.toBase64(QByteArray::OmitTrailingEquals));
}

std::optional<PasswordHash> parsed_password_hash(QStringView text)
{
    // Neither base64 nor a decimal number contains '$', so a valid text splits into exactly four
    // parts.
    const QList<QStringView> parts = text.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != hash_name)
        return std::nullopt;
    const std::optional<int> iterations = iterations_from(parts.at(1));
    const std::optional<QByteArray> salt = decoded_base64(parts.at(2));
    const std::optional<QByteArray> key = decoded_base64(parts.at(3));
    if (!iterations || !salt || !key || salt->size() < password_min_salt_bytes ||
        salt->size() > password_max_salt_bytes || key->size() != password_key_bytes)
        return std::nullopt;
    return PasswordHash{*iterations, *salt, *key};
}

bool password_matches(const PasswordHash &hash, const QString &password)
{
    return same_bytes(password_key(password, hash.salt, hash.iterations), hash.key);
}

bool same_bytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // Every byte is looked at, whatever the first difference; the volatile
    // keeps the compiler from ending the loop early.
    volatile unsigned char difference = 0;
    // OR keeps each differing bit: 0x41 against 0x43 sets 0x02, and later equal bytes cannot clear
    // it.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference = difference | static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

PasswordRecord password_record(QStringView stored)
{
    // Tested before parsing, because the parser gives the same empty result for blank and damaged
    // text.
    if (stored.trimmed().isEmpty())
        return PasswordRecord::None;
    return parsed_password_hash(stored) ? PasswordRecord::Usable : PasswordRecord::Broken;
}

NewPassword new_password_check(const QString &password, const QString &repeated)
{
    if (password.isEmpty())
        return NewPassword::Empty;
    // Characters as read, not UTF-16 units: "老师好啊" is four.
    if (password.toUcs4().size() < password_min_length)
        return NewPassword::TooShort;
    if (password != repeated)
        return NewPassword::Mismatch;
    return NewPassword::Acceptable;
}
