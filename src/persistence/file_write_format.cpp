// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/file_write_format.h"

#include <QCryptographicHash>

namespace {

// Names and recognises the two traces a file write can leave: a scratch file and a record behind
// the old bytes. The writing and reading functions share the constants and number helpers, so both
// sides must change together. A record is the 24-byte mark, two 8-byte sizes and a 32-byte digest,
// together in_place_header_size, then the new bytes.
const QByteArray scratch_infix = QByteArrayLiteral(".vorlix-new-");
constexpr int scratch_digits = 16;

// Bytes no text file holds: a NUL and a DEL around the words.
const QByteArray record_mark = QByteArray("\0\x7fvorlix-in-place-write\0", 24);

// Low byte first on every machine: 300 is stored as 2c 01 and six zero bytes.
void append_number(QByteArray &out, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        out += char((value >> (8 * i)) & 0xff);
}

quint64 number_at(const QByteArray &bytes, qsizetype at)
{
    quint64 value = 0;
    // Starts at the highest byte, which is stored last; quint8 keeps bytes above 7f from being
    // sign-extended.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

QByteArray digest(const char *bytes, qsizetype size)
{
    return QCryptographicHash::hash(QByteArrayView(bytes, size), QCryptographicHash::Sha256);
}

} // namespace

QByteArray scratch_name(const QByteArray &base, quint64 random)
{
    // Zero padding fixes the length that is_scratch_name checks: 255 becomes 00000000000000ff.
    return base + scratch_infix + QByteArray::number(random, 16).rightJustified(scratch_digits, '0');
}

bool is_scratch_name(const QByteArray &entry, const QByteArray &base)
{
    const QByteArray prefix = base + scratch_infix;
    if (entry.size() != prefix.size() + scratch_digits || !entry.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

qint64 in_place_record_offset(qint64 old_size, qint64 new_size)
{
    return qMax(old_size, new_size);
}

QByteArray in_place_record(qint64 old_size, const QByteArray &new_bytes)
{
    QByteArray record = record_mark;
    append_number(record, quint64(old_size));
    append_number(record, quint64(new_bytes.size()));
    record += digest(new_bytes.constData(), new_bytes.size());
    record += new_bytes;
    return record;
}

InterruptedWrite find_interrupted_write(const QByteArray &file)
{
    InterruptedWrite found;
    const qsizetype at = file.lastIndexOf(record_mark);
    if (at < 0 || file.size() < at + in_place_header_size)
        return found;
    // Kept unsigned until checked against the mark's position, so a huge value cannot turn
    // negative in the casts. With sizes 100 and 40, the mark must stand at 100 and at most 40
    // bytes may follow the header.
    const quint64 old_size = number_at(file, at + record_mark.size());
    const quint64 new_size = number_at(file, at + record_mark.size() + 8);
    // Where the write put it, and no further than the file goes: otherwise
    // the mark is part of what a user wrote.
    if (old_size > quint64(at) || new_size > quint64(at) ||
        in_place_record_offset(qint64(old_size), qint64(new_size)) != at ||
        quint64(file.size() - at - in_place_header_size) > new_size)
        return found;
    found.old_size = qint64(old_size);
    const qsizetype content = at + in_place_header_size;
    // The length is compared first, so the digest never reads past the file's end.
    const bool whole =
        quint64(file.size() - content) == new_size &&
        digest(file.constData() + content, qsizetype(new_size)) == file.mid(at + record_mark.size() + 16, 32);
    if (whole) {
        found.state = InterruptedWrite::State::Complete;
        found.new_bytes = file.mid(content);
    } else {
        found.state = InterruptedWrite::State::Incomplete;
    }
    return found;
}
