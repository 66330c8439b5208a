// SPDX-License-Identifier: GPL-3.0-or-later
#include "persistence/policy_source.h"

#include <QFile>
#include <QFileInfo>

#include "persistence/config_text.h"
#include "persistence/file_write.h"

#ifdef Q_OS_WIN
#include <QtEndian>

#include <string>

#include <windows.h>
#endif

namespace {

// Collects the administrator's settings, by name, from an INI file or on Windows from two registry
// keys, along with texts about sources that could not be read. read_system_policy is the way in: a
// path given to set_policy_file_seam replaces the system's own source, so it has to be set before
// the read it is meant for. Values from a file stay raw text marked stored_text, while
// registry_value gives those from the registry a type. A source that does not exist yields no
// values and no trouble.
QString &policy_file_seam()
{
    static QString path;
    return path;
}

PolicyRead policy_from_file(const QString &path)
{
    PolicyRead read;
    const QFileInfo info(path);
    if (!info.exists())
        return read;
    QByteArray bytes;
    // A path that exists but is no file, such as a directory, counts as an open error and is
    // reported instead of passing for a missing policy.
    const QFileDevice::FileError error = info.isFile() ? read_file_whole(path, bytes) : QFileDevice::OpenError;
    if (error != QFileDevice::NoError) {
        read.troubles.append(QStringLiteral("管理员设置文件 %1 无法读取，错误代码：%2").arg(path).arg(int(error)));
        return read;
    }
    read.values = policy_values_from_ini(bytes, path);
    return read;
}

#ifdef Q_OS_WIN

QString registry_type_name(DWORD type)
{
    switch (type) {
    case REG_NONE:
        return QStringLiteral("REG_NONE");
    case REG_SZ:
        return QStringLiteral("REG_SZ");
    case REG_EXPAND_SZ:
        return QStringLiteral("REG_EXPAND_SZ");
    case REG_BINARY:
        return QStringLiteral("REG_BINARY");
    case REG_DWORD:
        return QStringLiteral("REG_DWORD");
    case REG_DWORD_BIG_ENDIAN:
        return QStringLiteral("REG_DWORD_BIG_ENDIAN");
    case REG_MULTI_SZ:
        return QStringLiteral("REG_MULTI_SZ");
    case REG_QWORD:
        return QStringLiteral("REG_QWORD");
    default:
        return QStringLiteral("type %1").arg(type);
    }
}

// The text of REG_SZ data, which need not end in a NUL (nor hold an even
// number of bytes).
QString registry_text(const QByteArray &data)
{
    const auto *units = reinterpret_cast<const char16_t *>(data.constData());
    qsizetype length = data.size() / 2;
    for (qsizetype i = 0; i < length; ++i)
        if (units[i] == 0) {
            length = i;
            break;
        }
    return QString(reinterpret_cast<const QChar *>(units), length);
}

// REG_MULTI_SZ: texts each ended by a NUL, the list by an empty one.
QStringList registry_texts(const QByteArray &data)
{
    const auto *units = reinterpret_cast<const char16_t *>(data.constData());
    const qsizetype length = data.size() / 2;
    QStringList texts;
    qsizetype start = 0;
    // Runs one step past the data so that its end closes a last text without a NUL. For a, NUL, b,
    // c, NUL, NUL it stops at 1 and 4 for "a" and "bc", then at 5, where the text is empty.
    for (qsizetype i = 0; i <= length; ++i) {
        if (i < length && units[i] != 0)
            continue;
        if (i == start)
            break; // the empty text that ends the list (or the data's end)
        texts.append(QString(reinterpret_cast<const QChar *>(units + start), i - start));
        start = i + 1;
    }
    return texts;
}

QVariant registry_value(DWORD type, const QByteArray &data)
{
    switch (type) {
    case REG_DWORD:
        // The registry stores whatever size the writer gave, and the conversion reads four bytes,
        // so other sizes are refused.
        if (data.size() != 4)
            return QVariant();
        // Read as unsigned and then widened: FFFFFFFF is 4294967295 here, not -1.
        return qint64(qFromLittleEndian<quint32>(data.constData()));
    case REG_DWORD_BIG_ENDIAN:
        if (data.size() != 4)
            return QVariant();
        return qint64(qFromBigEndian<quint32>(data.constData()));
    case REG_QWORD:
        if (data.size() != 8)
            return QVariant();
        return qFromLittleEndian<qint64>(data.constData());
    case REG_SZ:
    case REG_EXPAND_SZ:
        // Variables such as %PATH% in a REG_EXPAND_SZ stay unexpanded.
        return registry_text(data);
    case REG_MULTI_SZ:
        return registry_texts(data);
    default:
        return QVariant();
    }
}

// Every value of one key, opened for reading only.
PolicyRead policy_from_registry(HKEY root, const QString &root_name, const wchar_t *path)
{
    PolicyRead read;
    const QString source = root_name + QStringLiteral("\\") + QString::fromWCharArray(path);
    HKEY key = nullptr;
    // KEY_WOW64_64KEY makes a 32-bit program read the same 64-bit view of the registry as a 64-bit
    // one.
    LONG result = RegOpenKeyExW(root, path, 0, KEY_READ | KEY_WOW64_64KEY, &key);
    if (result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND)
        return read;
    if (result != ERROR_SUCCESS) {
        read.troubles.append(QStringLiteral("注册表项 %1 无法读取，错误代码：%2").arg(source).arg(result));
        return read;
    }
    DWORD value_count = 0;
    DWORD longest_name = 0;
    DWORD longest_data = 0;
    result = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &value_count, &longest_name,
                              &longest_data, nullptr, nullptr);
    if (result != ERROR_SUCCESS) {
        read.troubles.append(QStringLiteral("注册表项 %1 无法读取，错误代码：%2").arg(source).arg(result));
        RegCloseKey(key);
        return read;
    }
    for (DWORD index = 0; index < value_count; ++index) {
        // Another program may change the key meanwhile: sizes are asked again
        // when a value outgrew them.
        std::wstring name(longest_name + 1, L'\0');
        QByteArray data(qMax<DWORD>(longest_data, 1), Qt::Uninitialized);
        // Both sizes are room on the way in and length on the way out, so they are set afresh for
        // each value. The name's room includes its NUL, its length does not.
        DWORD name_size = DWORD(name.size());
        DWORD data_size = DWORD(data.size());
        DWORD type = REG_NONE;
        result = RegEnumValueW(key, index, name.data(), &name_size, nullptr, &type,
                               reinterpret_cast<BYTE *>(data.data()), &data_size);
        if (result == ERROR_MORE_DATA) {
            RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_name,
                             &longest_data, nullptr, nullptr);
            // Undone by the loop's ++index, so the same value is read again with the new sizes; at
            // index 0 the unsigned wrap to the maximum and back is well defined.
            --index;
            continue;
        }
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // Leaves the loop rather than the function: the key still gets closed, and the values read
        // so far are returned with the trouble.
        if (result != ERROR_SUCCESS) {
            read.troubles.append(QStringLiteral("注册表项 %1 无法读取，错误代码：%2").arg(source).arg(result));
            break;
        }
        data.truncate(data_size);
        PolicyValue value;
        value.value = registry_value(type, data);
        value.registry_type = registry_type_name(type);
        value.source = source;
        const QString value_name = QString::fromWCharArray(name.data(), name_size);
        if (!value_name.isEmpty()) // the key's default value is no setting
            read.values.insert(value_name, value);
    }
    RegCloseKey(key);
    return read;
}

#endif

} // namespace

PolicyValues policy_values_from_ini(const QByteArray &file, const QString &source)
{
    PolicyValues values;
    const IniFile ini = parsed_ini(file);
    for (const IniLine &line : ini.lines) {
        if (line.type != IniLine::Type::Key || !line.top_level)
            continue;
        PolicyValue value;
        value.value = ini.value(line);
        // Tells as_typed in policy_check.cpp to parse the text by the kind of its key, which is
        // not known here.
        value.stored_text = true;
        value.source = source;
        values.insert(line.key, value); // a later line takes the key's place
    }
    return values;
}

PolicyValues merged_policy_values(const QList<PolicyValues> &sources, Qt::CaseSensitivity keys)
{
    PolicyValues merged;
    QStringList taken; // the keys in merged, folded where case does not count
    for (const PolicyValues &source : sources) {
        for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
            const QString folded = keys == Qt::CaseInsensitive ? it.key().toCaseFolded() : it.key();
            // The earlier source wins, whether or not its value turns out to be usable: with case
            // ignored, "Foo" from the first hides "foo" from the second.
            if (taken.contains(folded))
                continue;
            taken.append(folded);
            merged.insert(it.key(), it.value());
        }
    }
    return merged;
}

QString linux_policy_file()
{
    return QStringLiteral("/etc/vorlix/policies.ini");
}

QStringList windows_policy_keys()
{
    // read_system_policy spells this path on its own, so a change has to be made in both.
    return {QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Vorlix"),
            QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Vorlix")};
}

PolicyRead read_system_policy()
{
    if (!policy_file_seam().isNull())
        return policy_from_file(policy_file_seam());
#ifdef Q_OS_WIN
    const wchar_t *path = L"SOFTWARE\\Policies\\Vorlix";
    const PolicyRead machine = policy_from_registry(HKEY_LOCAL_MACHINE, QStringLiteral("HKEY_LOCAL_MACHINE"), path);
    const PolicyRead user = policy_from_registry(HKEY_CURRENT_USER, QStringLiteral("HKEY_CURRENT_USER"), path);
    PolicyRead read;
    // The machine's values come first and so win over the user's.
    read.values = merged_policy_values({machine.values, user.values}, Qt::CaseInsensitive);
    read.troubles = machine.troubles + user.troubles;
    return read;
#else
    return policy_from_file(linux_policy_file());
#endif
}

void set_policy_file_seam(const QString &path)
{
    // Stays in force for later reads until it is set again; a null path brings the system's source
    // back.
    policy_file_seam() = path;
}
