// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/countdowns_lines.h"

#include <QList>
#include <QStringDecoder>
#include <QTimeZone>

namespace {

bool digits_at(const QByteArray &text, qsizetype from, qsizetype count)
{
    // Does not check the length: the caller makes sure that `from + count` lies within the text.
    for (qsizetype i = from; i < from + count; ++i) {
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    }
    return true;
}

int number_at(const QByteArray &text, qsizetype from, qsizetype count)
{
    int value = 0;
    // Relies on digits_at having passed for the same range: "2030" gives 2, 20, 203, 2030.
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + (text.at(i) - '0');
    return value;
}

QByteArray trimmed_blanks(const QByteArray &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Takes off blanks alone, no TABs; a text of nothing but blanks ends with `first` at `last`
    // and comes out empty.
    while (first < last && text.at(first) == ' ')
        ++first;
    while (last > first && text.at(last - 1) == ' ')
        --last;
    return text.mid(first, last - first);
}

// A text as one field of its line.
QString as_field(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// The target a line starts with (invalid: the line is a note). A note of any
// length is told by its first bytes.
QDateTime target_of_line(const QByteArray &line)
{
    qsizetype first = 0;
    while (first < line.size() && line.at(first) == ' ')
        ++first;
    // Ten bytes is the shortest target, "yyyy-MM-dd". This turns most notes away before the search
    // for a TAB.
    if (line.size() - first < 10 || line.at(first) < '0' || line.at(first) > '9')
        return QDateTime();
    const qsizetype tab = line.indexOf('\t');
    // Without a TAB the whole line must be a target: "2030-01-01 party" has the 16 bytes of a date
    // with minutes, but fails on its digits and is a note.
    return countdown_target_from_text(tab < 0 ? line : line.left(tab));
}

} // namespace

LineTextCodec system_line_text_codec()
{
    return {[](const QByteArray &bytes) { return QString::fromLocal8Bit(bytes); },
            [](const QString &text) {
                return text.toLocal8Bit();
            }};
}

QDateTime countdown_target_from_text(const QByteArray &raw)
{
    const QByteArray text = trimmed_blanks(raw);
    const qsizetype n = text.size();
    // The length picks the form (date, minutes, seconds) and also keeps every fixed index below
    // inside the text.
    if (n != 10 && n != 16 && n != 19)
        return QDateTime();
    if (!digits_at(text, 0, 4) || text.at(4) != '-' || !digits_at(text, 5, 2) || text.at(7) != '-' ||
        !digits_at(text, 8, 2))
        return QDateTime();
    // Digits alone are not enough: "2030-02-30" passes the check above and is refused here.
    const QDate date(number_at(text, 0, 4), number_at(text, 5, 2), number_at(text, 8, 2));
    if (!date.isValid())
        return QDateTime();
    // Not simply 00:00, which the clock may skip on a day when summer time begins.
    if (n == 10)
        return date.startOfDay();
    if (text.at(10) != ' ' || !digits_at(text, 11, 2) || text.at(13) != ':' || !digits_at(text, 14, 2))
        return QDateTime();
    int second = 0;
    if (n == 19) {
        if (text.at(16) != ':' || !digits_at(text, 17, 2))
            return QDateTime();
        second = number_at(text, 17, 2);
    }
    const QTime time(number_at(text, 11, 2), number_at(text, 14, 2), second);
    if (!time.isValid())
        return QDateTime();
    const QDateTime target(date, time);
    if (target.isValid())
        return target;
    // The clock skips this time (summer time begins): the moment it would be
    // at the offset before the skip (the day before's, which no skip is
    // near), which the clock shows as that time plus the skip.
    const QDateTime before(date.addDays(-1), QTime(12, 0));
    // Example: 02:30 is skipped as the offset goes from +1 to +2 hours. 02:30 taken as UTC, less
    // the 1 hour of the day before, is 01:30 UTC, which the clock shows as 03:30.
    if (!before.isValid())
        return QDateTime();
    const QDateTime as_utc(date, time, QTimeZone::utc());
    return as_utc.addSecs(-before.offsetFromUtc()).toLocalTime();
}

QByteArray countdown_target_text(const QDateTime &target)
{
    // Parts of a second are dropped, so a target that has them does not come back equal from the
    // file.
    return target.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
}

bool is_utf8(const QByteArray &bytes)
{
    // Stateless, so that a character cut off at the end counts as an error instead of being kept
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work when its result becomes a QString, so hasError means something
    // only after this line.
    const QString text = decoder(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

QString line_text(const QByteArray &bytes, const LineTextCodec &codec)
{
    // UTF-8 is tried first, since an 8-bit decoder may accept the same bytes and turn them into
    // other characters.
    if (is_utf8(bytes) || !codec.decode_8bit)
        return QString::fromUtf8(bytes);
    return codec.decode_8bit(bytes);
}

std::optional<Countdown> countdown_from_line(const QByteArray &line, const LineTextCodec &codec)
{
    const QDateTime target = target_of_line(line);
    if (!target.isValid())
        return std::nullopt;
    const QList<QByteArray> fields = line.split('\t');
    Countdown countdown;
    countdown.target = target;
    QString *texts[] = {&countdown.bar_text, &countdown.reminder_text, &countdown.small_text};
    // Field 0 is the target, and fields after the fourth are ignored. Missing ones leave their
    // texts as constructed.
    for (int i = 0; i < 3 && i + 1 < fields.size(); ++i)
        *texts[i] = line_text(fields.at(i + 1), codec);
    return countdown;
}

bool is_countdown_line(const QByteArray &line)
{
    return target_of_line(line).isValid();
}

bool is_unreadable_countdown_line(const QByteArray &line)
{
    // Unlike trimmed_blanks this takes off TABs too, so a line of TABs is blank and an indented
    // "#" still starts a note.
    const QByteArray text = line.trimmed();
    return !text.isEmpty() && !text.startsWith('#') && !is_countdown_line(line);
}

QByteArray countdown_line(const Countdown &countdown, bool in_8bit, const LineTextCodec &codec)
{
    QList<QString> texts{as_field(countdown.bar_text), as_field(countdown.reminder_text),
                         as_field(countdown.small_text)};
    // Only empty texts at the end go. One in the middle keeps its TAB, or the next text would move
    // into its place: a bar text and a small text alone give target, TAB, bar, TAB, TAB, small.
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    QByteArray line = countdown_target_text(countdown.target);
    for (const QString &text : std::as_const(texts)) {
        QByteArray bytes = text.toUtf8();
        if (in_8bit && codec.encode_8bit && codec.decode_8bit) {
            // Only where the text comes back as it was, and would not be
            // read as UTF-8 instead.
            const QByteArray local = codec.encode_8bit(text);
            // line_text tries UTF-8 first, so 8-bit bytes that happen to be valid UTF-8 would come
            // back as another text. Whatever fails here stays in UTF-8, decided for each text by
            // itself.
            if (codec.decode_8bit(local) == text && (!is_utf8(local) || local == bytes))
                bytes = local;
        }
        line += '\t' + bytes;
    }
    return line;
}
