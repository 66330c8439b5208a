// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/log_text.h"

#include <QStringDecoder>

namespace {

// Makes text fit for one line of the log by replacing control characters and undecodable bytes
// with escapes. log_escaped works on decoded text; log_quoted_line decodes raw bytes one UTF-8
// sequence at a time and hands each decoded one but the backslash to log_escaped.
bool needs_escape(char16_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

QString hex(uint value, int width)
{
    return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

QString escape_of(char16_t c)
{
    return c < 0x80 ? QStringLiteral("\\x") + hex(c, 2) : QStringLiteral("\\u") + hex(c, 4);
}

} // namespace

QString log_escaped(const QString &message)
{
    qsizetype first = 0;
    while (first < message.size() && !needs_escape(message.at(first).unicode()))
        ++first;
    if (first == message.size())
        return message;
    QString out = message.left(first);
    for (qsizetype i = first; i < message.size(); ++i) {
        const char16_t c = message.at(i).unicode();
        if (needs_escape(c))
            out += escape_of(c);
        else
            out += QChar(c);
    }
    return out;
}

QString log_quoted_line(const QByteArray &line, int max_chars)
{
    QString out;
    int chars = 0;
    qsizetype i = 0;
    while (i < line.size() && chars < max_chars) {
        // The longest run of valid UTF-8 from here, up to one sequence.
        const uchar lead = uchar(line.at(i));
        qsizetype length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
        QString decoded;
        if (length > 0 && i + length <= line.size()) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            decoded = decoder.decode(QByteArrayView(line).sliced(i, length));
            // On an error the output is dropped, so one byte is written as \xHH and decoding tries
            // again at the next byte.
            if (decoder.hasError())
                decoded.clear();
        }
        if (decoded.isEmpty()) {
            out += QStringLiteral("\\x") + hex(lead, 2);
            ++i;
        } else {
            // Doubled so that the four typed characters \xFF, shown as \\xFF, differ from the byte
            // FF, shown as \xFF.
            if (decoded == QLatin1String("\\"))
                out += QLatin1String("\\\\");
            else
                out += log_escaped(decoded);
            i += length;
        }
        // Counts sequences and stray bytes, not output length: \xFF adds four characters but
        // counts as one.
        ++chars;
    }
    if (i < line.size())
        out += QStringLiteral("…（%1 字节）").arg(line.size());
    return out;
}
