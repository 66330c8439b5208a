// SPDX-License-Identifier: GPL-3.0-or-later
// The Group Policy templates (packaging/windows/policy: vorlix.admx and its
// en-US and zh-CN vorlix.adml) against the table of settings: one policy per
// key the program reads from the registry, each of the type the program
// takes for that key and within what it accepts, every text in both
// languages. The templates are written by hand; this keeps them from drifting
// from the table.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include "persistence/config_keys.h"
#include "persistence/policy_check.h"
#include "persistence/policy_source.h"

namespace {

// Parses one language-neutral ADMX file and two ADML files into plain structs, then compares them
// with the program's own configuration tables. read_admx and read_adml stream the XML once and put
// what goes wrong into an error string rather than stopping the run. initTestCase fills the two
// shared members before the other slots, which then just read them. value_name_of ties a policy to
// a key, and as_registry feeds the values a policy could write through the program's own parsers.
// A changed key, range or text limit therefore shows up as a failing row named after its key.
const QString policy_namespace = QStringLiteral("http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions");

// One input of a policy. The -1 defaults last only until read_admx appends the element: it then
// sets a limit from the attribute, or from a default where the attribute is absent.
struct Element
{
    QString type; // text, multiText, decimal, enum, boolean, list
    QString id;
    QString value_name;
    qint64 minimum = -1;
    qint64 maximum = -1;
    int max_length = -1;
    // Filled from the decimal inside each item's value, in document order.
    QList<qint64> enum_values;
    QStringList enum_strings;
};

// One policy as the ADMX declares it. References such as displayName are stored as bare ids,
// already stripped of their "$(...)" wrapping, so they can be looked up directly in an Adml.
struct Policy
{
    QString name;
    QString policy_class;
    QString key;
    // Empty where the value name stands on an element instead; value_name_of covers both cases.
    QString value_name;
    QString display;
    QString explain;
    QString presentation;
    QString category;
    QString supported_on;
    // -1 means that the policy gives no such value or that it is not a number.
    qint64 enabled_value = -1;
    qint64 disabled_value = -1;
    QList<Element> elements;
};

struct Admx
{
    QString error;
    QString resources_revision;
    QStringList categories;
    QStringList supported;
    // Ids from the attributes of all elements read, not just of policies, so category and
    // supported-on texts are checked too. An id may occur more than once.
    QStringList string_refs;
    QList<Policy> policies;
};

// One language's texts. Both tables are keyed by the bare ids that referenced() returns for the
// ADMX.
struct Adml
{
    QString error;
    QString revision;
    QHash<QString, QString> strings;
    // presentation id: its controls as "type:refId"
    QHash<QString, QStringList> presentations;
};

// An unset variable gives an empty string, which QDir takes as the working directory; initTestCase
// then fails unless the templates happen to be there.
QString templates_dir()
{
    return qEnvironmentVariable("VORLIX_POLICY_TEMPLATES");
}

// "$(string.X)" -> X
QString referenced(const QString &text, const char *table)
{
    // For the table "string" the prefix is "$(string.", 9 characters long. "$(string.X)" has 11,
    // so 11 - 9 - 1 = 1 character is kept: "X".
    const QString prefix = QStringLiteral("$(") + QLatin1String(table) + QLatin1Char('.');
    // Plain text, or a reference into another table, gives an empty string. Callers use that to
    // tell references from other attribute values.
    if (!text.startsWith(prefix) || !text.endsWith(QLatin1Char(')')))
        return QString();
    return text.mid(prefix.size(), text.size() - prefix.size() - 1);
}

// A file that cannot be opened looks like an empty one. The XML reader reports an empty document
// as an error, so a missing file still ends up in the error field of the result.
QByteArray read_whole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Walks the file once, keeping the open policy, its latest element and the kind of value being
// read as state. The same tag name means different things in different places, so the order of the
// branches matters.
Admx read_admx(const QString &path)
{
    Admx admx;
    QXmlStreamReader xml(read_whole(path));
    // Both pointers lead into lists that can reallocate when they grow. They stay valid because
    // each is taken again right after the append to its list, and both are dropped when the policy
    // closes.
    Policy *policy = nullptr;
    Element *element = nullptr;
    QString value_of; // enabledValue, disabledValue, or an enum item's value
    const auto attribute = [&xml](const char *name) {
        return xml.attributes().value(QLatin1String(name)).toString();
    };
    // A missing or unreadable number becomes -1, so callers that need a default for a missing
    // attribute test for the attribute first.
    const auto number = [&attribute](const char *name) {
        bool ok = false;
        const qint64 value = attribute(name).toLongLong(&ok);
        return ok ? value : -1;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The branches below compare local names alone, so a foreign element with a familiar
            // name would be taken for a policy part without this check. The raised error is picked
            // up after the loop.
            if (xml.namespaceUri() != policy_namespace) {
                xml.raiseError(QStringLiteral("an element outside the policy namespace: %1").arg(xml.name()));
                break;
            }
            const QStringView name = xml.name();
            // Done before the branches, so that a text used by an element none of them handles is
            // still required in both languages.
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (!referenced(a.value().toString(), "string").isEmpty())
                    admx.string_refs.append(referenced(a.value().toString(), "string"));
            if (name == QLatin1String("resources")) {
                admx.resources_revision = attribute("minRequiredRevision");
            } else if (name == QLatin1String("category")) {
                admx.categories.append(attribute("name"));
            } else if (name == QLatin1String("definition")) {
                admx.supported.append(attribute("name"));
            } else if (name == QLatin1String("policy")) {
                admx.policies.append(Policy());
                policy = &admx.policies.last();
                policy->name = attribute("name");
                policy->policy_class = attribute("class");
                policy->key = attribute("key");
                policy->value_name = attribute("valueName");
                policy->display = referenced(attribute("displayName"), "string");
                policy->explain = referenced(attribute("explainText"), "string");
                policy->presentation = referenced(attribute("presentation"), "presentation");
            } else if (policy && name == QLatin1String("parentCategory")) {
                policy->category = attribute("ref");
            } else if (policy && name == QLatin1String("supportedOn")) {
                policy->supported_on = attribute("ref");
            } else if (policy && (name == QLatin1String("enabledValue") || name == QLatin1String("disabledValue"))) {
                value_of = name.toString();
            } else if (policy && name == QLatin1String("value")) {
                // Marks the next decimal as an enum item's constant.
                value_of = QStringLiteral("item");
            } else if (policy && name == QLatin1String("decimal") && !value_of.isEmpty()) {
                // A decimal inside enabledValue, disabledValue or value is a constant, while
                // elsewhere in a policy it is an input. This branch has to come before the one
                // that appends elements, or each constant would become an extra element.
                const qint64 value = number("value");
                if (value_of == QLatin1String("enabledValue"))
                    policy->enabled_value = value;
                else if (value_of == QLatin1String("disabledValue"))
                    policy->disabled_value = value;
                else if (element)
                    element->enum_values.append(value);
            } else if (policy && name == QLatin1String("item")) {
                if (element)
                    element->enum_strings.append(referenced(attribute("displayName"), "string"));
            } else if (policy && (name == QLatin1String("text") || name == QLatin1String("multiText") ||
                                  name == QLatin1String("decimal") || name == QLatin1String("enum") ||
                                  name == QLatin1String("boolean") || name == QLatin1String("list"))) {
                policy->elements.append(Element());
                element = &policy->elements.last();
                element->type = name.toString();
                element->id = attribute("id");
                element->value_name = attribute("valueName");
                // An absent limit gets the default here, whatever the element's type: a decimal
                // without minValue and maxValue is later tested at 0 and 9999, and a text without
                // maxLength at 1023 characters.
                element->minimum = xml.attributes().hasAttribute(QLatin1String("minValue")) ? number("minValue") : 0;
                element->maximum = xml.attributes().hasAttribute(QLatin1String("maxValue")) ? number("maxValue") : 9999;
                element->max_length =
                    xml.attributes().hasAttribute(QLatin1String("maxLength")) ? int(number("maxLength")) : 1023;
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("policy")) {
                policy = nullptr;
                element = nullptr;
            } else if (name == QLatin1String("enabledValue") || name == QLatin1String("disabledValue") ||
                       name == QLatin1String("value")) {
                // Without this, a decimal input following the constant would be read as another
                // constant.
                value_of.clear();
            } else if (name == QLatin1String("enum")) {
                element = nullptr;
            }
        }
    }
    if (xml.hasError())
        admx.error = xml.errorString();
    return admx;
}

// Collects strings by id and, for each presentation, its controls in document order; the order
// counts when they are compared with the policy's elements.
Adml read_adml(const QString &path)
{
    Adml adml;
    QXmlStreamReader xml(read_whole(path));
    QString presentation;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.namespaceUri() != policy_namespace) {
                xml.raiseError(QStringLiteral("an element outside the policy namespace: %1").arg(xml.name()));
                break;
            }
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == QLatin1String("policyDefinitionResources")) {
                adml.revision = attributes.value(QLatin1String("revision")).toString();
            } else if (name == QLatin1String("string")) {
                const QString id = attributes.value(QLatin1String("id")).toString();
                // Reads on past the closing tag, so the loop does not see the end of a string
                // element. Markup inside the text is an error, and of two strings with the same id
                // the later one stays.
                adml.strings.insert(id, xml.readElementText());
            } else if (name == QLatin1String("presentation")) {
                presentation = attributes.value(QLatin1String("id")).toString();
                // Entered before its controls are known, so a presentation without controls is
                // still found by its id.
                adml.presentations.insert(presentation, {});
            } else if (!presentation.isEmpty() && attributes.hasAttribute(QLatin1String("refId"))) {
                // A control is recognised by its refId alone; plain text inside a presentation has
                // none and is passed over. A text box for X is kept as "textBox:X".
                adml.presentations[presentation].append(name.toString() + QLatin1Char(':') +
                                                        attributes.value(QLatin1String("refId")).toString());
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("presentation")) {
            // Ends the collecting, so a refId outside a presentation is not credited to the last
            // one.
            presentation.clear();
        }
    }
    if (xml.hasError())
        adml.error = xml.errorString();
    return adml;
}

// Every key the program reads from the registry.
QStringList registry_keys()
{
    QStringList keys;
    for (const QList<ConfigKey> *table : {&config_key_table(), &administrator_key_table()})
        for (const ConfigKey &key : *table)
            keys.append(key.name);
    // These two keys are added by hand and have checks of their own in
    // each_policy_gives_what_its_key_takes, ahead of the row lookup.
    keys.append(policy_timelist_key());
    keys.append(policy_countdowns_key());
    return keys;
}

// The registry value a policy sets.
QString value_name_of(const Policy &policy)
{
    // An on/off policy carries the name itself; a policy with one input carries it on that input.
    // With neither, or with several inputs, the result is empty and matches no key.
    if (!policy.value_name.isEmpty())
        return policy.value_name;
    return policy.elements.size() == 1 ? policy.elements.first().value_name : QString();
}

// Wraps a value the way the parsers expect a registry value, leaving the other fields of
// PolicyValue at their defaults.
PolicyValue as_registry(const QVariant &value)
{
    PolicyValue v;
    v.value = value;
    return v;
}

// The presentation control each element type takes.
QString control_for(const QString &type)
{
    // Types missing here, such as boolean and list, give an empty control name. The expected entry
    // then starts with ":" and cannot equal one read from an ADML, so using such a type needs a
    // new entry first.
    static const QHash<QString, QString> controls{{QStringLiteral("text"), QStringLiteral("textBox")},
                                                  {QStringLiteral("multiText"), QStringLiteral("multiTextBox")},
                                                  {QStringLiteral("decimal"), QStringLiteral("decimalTextBox")},
                                                  {QStringLiteral("enum"), QStringLiteral("dropdownList")}};
    return controls.value(type);
}

} // namespace

class tst_policy_templates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void templates_are_read_whole();
    void one_policy_for_each_key();
    void each_policy_gives_what_its_key_takes_data();
    void each_policy_gives_what_its_key_takes();
    void each_language_holds_every_text_data();
    void each_language_holds_every_text();

private:
    Admx admx;
    QHash<QString, Adml> admls;
};

void tst_policy_templates::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests. A missing ADML does not stop the run
    // at this point; it surfaces as a read error in templates_are_read_whole.
    QVERIFY2(QDir(templates_dir()).exists(QStringLiteral("vorlix.admx")), qPrintable(templates_dir()));
    admx = read_admx(QDir(templates_dir()).filePath(QStringLiteral("vorlix.admx")));
    for (const QString &language : {QStringLiteral("en-US"), QStringLiteral("zh-CN")})
        admls.insert(language, read_adml(QDir(templates_dir()).filePath(language + QStringLiteral("/vorlix.adml"))));
}

void tst_policy_templates::templates_are_read_whole()
{
    QCOMPARE(admx.error, QString());
    QVERIFY(!admx.policies.isEmpty());
    for (auto it = admls.cbegin(); it != admls.cend(); ++it) {
        QVERIFY2(it.value().error.isEmpty(), qPrintable(it.key() + QStringLiteral(": ") + it.value().error));
        // The texts are of this template's revision or later.
        QVERIFY2(it.value().revision.toDouble() >= admx.resources_revision.toDouble(), qPrintable(it.key()));
    }
}

// Compares sorted lists rather than sets, so a missing key, an extra one and a key set by two
// policies all fail.
void tst_policy_templates::one_policy_for_each_key()
{
    QStringList set;
    QStringList names;
    for (const Policy &policy : std::as_const(admx.policies)) {
        set.append(value_name_of(policy));
        names.append(policy.name);
    }
    QStringList keys = registry_keys();
    keys.sort();
    QStringList sorted = set;
    sorted.sort();
    QCOMPARE(sorted, keys);
    // Duplicate policy names collapse in the set and make it smaller than the list.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
}

void tst_policy_templates::each_policy_gives_what_its_key_takes_data()
{
    QTest::addColumn<QString>("key");
    // Rows come from the program's keys, not from the templates, so a key without a policy gets a
    // failing row of its own.
    for (const QString &key : registry_keys())
        QTest::newRow(qPrintable(key)) << key;
}

// Finds the key's policy, checks where it writes, then passes sample values through the program's
// own parsing. The samples are the extremes the policy editor allows, since those are the first to
// be refused or altered.
void tst_policy_templates::each_policy_gives_what_its_key_takes()
{
    QFETCH(QString, key);
    const Policy *found = nullptr;
    for (const Policy &policy : std::as_const(admx.policies))
        if (value_name_of(policy) == key)
            found = &policy;
    QVERIFY(found);
    const Policy &policy = *found;
    // Where the program reads it: the computer's and the user's Policies key.
    QCOMPARE(policy.policy_class, QStringLiteral("Both"));
    // The leading backslash makes the key match whole path components, not the tail of a longer
    // name. Registry paths ignore case, and so does this.
    for (const QString &root : windows_policy_keys())
        QVERIFY(root.endsWith(QLatin1Char('\\') + policy.key, Qt::CaseInsensitive));
    QVERIFY(admx.categories.contains(policy.category));
    QVERIFY(admx.supported.contains(policy.supported_on));

    // The two list keys are judged by their own parsers and return early, before policy_key is
    // asked for a row.
    if (key == policy_timelist_key()) {
        QCOMPARE(policy.elements.size(), 1);
        QCOMPARE(policy.elements.first().type, QStringLiteral("multiText"));
        QVERIFY(policy_times(as_registry(QStringList{QStringLiteral("08:00:00"), QStringLiteral("12:30")})));
        return;
    }
    if (key == policy_countdowns_key()) {
        QCOMPARE(policy.elements.size(), 1);
        QCOMPARE(policy.elements.first().type, QStringLiteral("multiText"));
        QCOMPARE(policy.category, QStringLiteral("Texts"));
        // One countdown a string, its texts after literal TABs.
        const std::optional<QList<Countdown>> countdowns = policy_countdowns(as_registry(
            QStringList{QStringLiteral("2027-06-07 09:00:00\t距期末还剩：\t距期末"), QStringLiteral("2027-01-10")}));
        // Both strings must be accepted: the first has two texts after its TABs, the second is a
        // bare date without a time or a TAB.
        QVERIFY(countdowns);
        QCOMPARE(countdowns->size(), 2);
        // The bar text is what stands between the first and the second TAB.
        QCOMPARE(countdowns->first().bar_text, QStringLiteral("距期末还剩："));
        return;
    }
    // Case matters here, so the template has to spell the name exactly as the table does.
    const ConfigKey *row = policy_key(key, Qt::CaseSensitive);
    QVERIFY(row);
    // What Group Policy writes is what the program takes, as it was set.
    const auto takes = [row](const QVariant &value) {
        return policy_member_value(*row, as_registry(value));
    };
    switch (row->kind) {
    case ConfigKind::Boolean:
        // An on/off policy has no inputs: its two states are the constants of enabledValue and
        // disabledValue, which must come out as true and false.
        QVERIFY(policy.elements.isEmpty());
        QCOMPARE(policy.value_name, key);
        QCOMPARE(takes(qint64(policy.enabled_value)), QVariant(true));
        QCOMPARE(takes(qint64(policy.disabled_value)), QVariant(false));
        break;
    case ConfigKind::Integer: {
        QCOMPARE(policy.elements.size(), 1);
        const Element &element = policy.elements.first();
        // An enum is tried at each value it offers, a decimal at its two ends.
        QList<qint64> values = element.enum_values;
        if (element.type == QLatin1String("decimal")) {
            values = {element.minimum, element.maximum};
            // A row with a range offers it whole.
            if (row->check == ConfigCheck::Clamped)
                QCOMPARE(values, (QList<qint64>{row->minimum, row->maximum}));
        } else {
            QCOMPARE(element.type, QStringLiteral("enum"));
            QVERIFY(!values.isEmpty());
        }
        // The value must come back unchanged. One that the program would clamp returns as a
        // different number and fails, with the offending number as the message.
        for (qint64 value : values)
            QVERIFY2(takes(value) == QVariant(int(value)), qPrintable(QString::number(value)));
        break;
    }
    case ConfigKind::Text:
    case ConfigKind::DateTime: {
        QCOMPARE(policy.elements.size(), 1);
        const Element &element = policy.elements.first();
        QCOMPARE(element.type, QStringLiteral("text"));
        // Nothing the policy editor lets through is cut.
        if (row->check == ConfigCheck::Fitted)
            QVERIFY(element.max_length <= row->maximum);
        // A date has to parse, so it gets a real sample. Other texts are tried at the greatest
        // length the editor lets through, for example 1023 characters where maxLength is absent.
        if (row->kind == ConfigKind::DateTime)
            QVERIFY(takes(QStringLiteral("2027-06-07 09:00:00")).isValid());
        else
            QVERIFY(takes(QString(element.max_length, QLatin1Char('x'))).isValid());
        break;
    }
    case ConfigKind::TextList:
        QCOMPARE(policy.elements.size(), 1);
        QCOMPARE(policy.elements.first().type, QStringLiteral("multiText"));
        QVERIFY(takes(QStringList{QStringLiteral("a"), QStringLiteral("b")}).isValid());
        break;
    }
    // The id is held to the key as well, because presentations refer to inputs by id. For an
    // on/off policy there is nothing to loop over.
    for (const Element &element : policy.elements) {
        QCOMPARE(element.value_name, key);
        QCOMPARE(element.id, key);
    }
}

void tst_policy_templates::each_language_holds_every_text_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en-US") << QStringLiteral("en-US");
    QTest::newRow("zh-CN") << QStringLiteral("zh-CN");
}

// Checks one language against the ADMX. English is fetched as well, so that the Chinese
// explanations can be told from untranslated copies.
void tst_policy_templates::each_language_holds_every_text()
{
    QFETCH(QString, language);
    const Adml adml = admls.value(language);
    const Adml english = admls.value(QStringLiteral("en-US"));
    // A text of nothing but spaces counts as missing. Strings the ADMX does not refer to are not
    // looked at.
    for (const QString &id : std::as_const(admx.string_refs))
        QVERIFY2(adml.strings.contains(id) && !adml.strings.value(id).trimmed().isEmpty(), qPrintable(id));
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (const Policy &policy : std::as_const(admx.policies)) {
        // The explanation names the registry value, for IT people who set it
        // without the templates.
        QVERIFY2(adml.strings.value(policy.explain).contains(value_name_of(policy)), qPrintable(policy.name));
        // A Chinese display name needs at least one Han character, and an explanation identical to
        // the English one fails as untranslated.
        if (language == QLatin1String("zh-CN")) {
            QVERIFY2(adml.strings.value(policy.display).contains(han), qPrintable(policy.name));
            QVERIFY2(adml.strings.value(policy.explain) != english.strings.value(policy.explain),
                     qPrintable(policy.name));
        }
        // Its presentation shows exactly its elements, each with its control.
        QStringList expected;
        // The comparison below is of whole lists, so number, order and control type must all
        // agree: a decimal input X expects "decimalTextBox:X".
        for (const Element &element : policy.elements)
            expected.append(control_for(element.type) + QLatin1Char(':') + element.id);
        if (expected.isEmpty()) {
            // Without inputs there is nothing to present, so the policy must not name a
            // presentation.
            QVERIFY(policy.presentation.isEmpty());
            continue;
        }
        QVERIFY2(adml.presentations.contains(policy.presentation), qPrintable(policy.name));
        QCOMPARE(adml.presentations.value(policy.presentation), expected);
    }
}

// The class is declared in this source file, so the moc output has to be included after it for its
// slots to be found.
QTEST_MAIN(tst_policy_templates)
#include "tst_policy_templates.moc"
