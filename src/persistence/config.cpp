#include "app/vorlix2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

namespace {

const QString config_file = QStringLiteral("config.ini");
const QString date_time_format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// 16-bit members keep the low 16 bits of whatever integer the file holds.
quint16 read_uint16(const QSettings &settings, const QString &key, quint16 current)
{
    return static_cast<quint16>(settings.value(key, current).toInt());
}

// A text is kept to what its line edit can hold (QLineEdit's maxLength). The
// settings page could never show or keep more, and a longer text (a file edited
// by hand, a paste gone wrong) costs text layout in every tick of the bar and at
// every reminder start: a mebibyte stalls the program for many seconds.
QString fitted(QString text, int max_length)
{
    if (text.size() <= max_length)
        return text;
    // Never keep half of a surrogate pair.
    if (max_length > 0 && text.at(max_length - 1).isHighSurrogate())
        --max_length;
    text.truncate(max_length);
    return text;
}

const char *const saved_keys[] = {
    "is_show_BigWindow", "is_show_SmallWindow", "SmallWindow_on_top", "border_radius", "targetDateTime",
    "SmallWindow_text", "SmallWindow_position", "SmallWindow_height", "BigWindow_text", "BigWindow_small_text",
    "remaining_days_to_play_countdown_sound", "remaining_days_to_play_heartbeat_sound", "block_show_times",
    "update_interval", "LanguageCodeList", "LanguageNameList", "language",
};

QByteArray file_bytes(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Whether an INI text as QSettings writes it ends with a line end and holds
// every key of a save in its top-level section: what a write cut short does not.
bool holds_every_key(const QByteArray &ini)
{
    if (!ini.endsWith('\n'))
        return false;
    QList<QByteArray> found;
    bool top_level = true;
    for (const QByteArray &raw : ini.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            top_level = line == "[General]";
            continue;
        }
        const int equals = line.indexOf('=');
        if (top_level && equals > 0)
            found.append(line.left(equals).trimmed());
    }
    for (const char *key : saved_keys)
        if (!found.contains(QByteArray(key)))
            return false;
    return true;
}

} // namespace

void Vorlix2::load_config()
{
    if (!QFile::exists(config_file)) {
        show_welcome_page();
    } else {
        QSettings settings(config_file, QSettings::IniFormat);

        // Every key goes into its member before any control is touched: with
        // the handlers connected (Refresh), each control change saves, and that
        // save must already write what the file says.
        is_show_BigWindow = settings.value(QStringLiteral("is_show_BigWindow"), is_show_BigWindow).toBool();
        is_show_SmallWindow = settings.value(QStringLiteral("is_show_SmallWindow"), is_show_SmallWindow).toBool();
        SmallWindow_on_top = settings.value(QStringLiteral("SmallWindow_on_top"), SmallWindow_on_top).toBool();
        border_radius = settings.value(QStringLiteral("border_radius"), border_radius).toInt();
        block_show_times = read_uint16(settings, QStringLiteral("block_show_times"), block_show_times);
        const QString target_text =
            settings.value(QStringLiteral("targetDateTime"), targetDateTime.toString(date_time_format)).toString();
        targetDateTime = QDateTime::fromString(target_text, date_time_format);
        const bool target_invalid = !targetDateTime.isValid();
        if (target_invalid)
            targetDateTime = QDateTime::currentDateTime().addDays(1);
        SmallWindow_text = settings.value(QStringLiteral("SmallWindow_text"), SmallWindow_text).toString();
        SmallWindow_position = read_uint16(settings, QStringLiteral("SmallWindow_position"), SmallWindow_position);
        SmallWindow_height = read_uint16(settings, QStringLiteral("SmallWindow_height"), SmallWindow_height);
        BigWindow_text = settings.value(QStringLiteral("BigWindow_text"), BigWindow_text).toString();
        BigWindow_small_text = settings.value(QStringLiteral("BigWindow_small_text"), BigWindow_small_text).toString();
        SmallWindow_text = fitted(SmallWindow_text, SmallWindow_text_edit->maxLength());
        BigWindow_text = fitted(BigWindow_text, BigWindow_text_edit->maxLength());
        BigWindow_small_text = fitted(BigWindow_small_text, BigWindow_small_text_edit->maxLength());
        remaining_days_to_play_countdown_sound =
            settings
                .value(QStringLiteral("remaining_days_to_play_countdown_sound"), remaining_days_to_play_countdown_sound)
                .toInt();
        remaining_days_to_play_heartbeat_sound =
            settings
                .value(QStringLiteral("remaining_days_to_play_heartbeat_sound"), remaining_days_to_play_heartbeat_sound)
                .toInt();
        update_interval = read_uint16(settings, QStringLiteral("update_interval"), update_interval);
        LanguageCodeList = settings.value(QStringLiteral("LanguageCodeList"), LanguageCodeList).toStringList();
        LanguageNameList = settings.value(QStringLiteral("LanguageNameList"), LanguageNameList).toStringList();
        language = settings.value(QStringLiteral("language"), language).toString();

        // Copies: a handler run by a control change below stores that
        // control's (possibly clamped) value back into its member.
        const bool show_reminder = is_show_BigWindow;
        const bool show_bar = is_show_SmallWindow;
        const bool on_top = SmallWindow_on_top;
        const int radius = border_radius;
        const quint16 flashes = block_show_times;
        const QDateTime target = targetDateTime;
        const QString bar_text = SmallWindow_text;
        const quint16 position = SmallWindow_position;
        const quint16 height = SmallWindow_height;
        const QString main_text = BigWindow_text;
        const QString small_text = BigWindow_small_text;
        const int countdown_days = remaining_days_to_play_countdown_sound;
        const int heartbeat_days = remaining_days_to_play_heartbeat_sound;

        is_show_BigWindow_check->setChecked(show_reminder);
        enable_reminder_controls(show_reminder);

        if (!show_bar)
            set_bar_visible(false);
        is_show_SmallWindow_check->setChecked(show_bar);
        enable_bar_controls(show_bar);

        apply_bar_layer();
        on_top_radio->setChecked(on_top);
        on_bottom_radio->setChecked(!on_top);

        apply_bar_radius();
        // The radius range follows the height read above, so that a hand edit
        // of both is taken over whole instead of clamped to the old range.
        border_radius_spin->setRange(0, height / 2);
        border_radius_spin->setValue(radius);

        block_show_times_spin->setValue(flashes);

        if (target_invalid)
            write_log(QStringLiteral("WARNING"), QStringLiteral("目标时间无效，已设置为默认值：明天"));
        targetDateTime_edit->setDateTime(target);

        SmallWindow_text_edit->setText(bar_text);

        position_left_radio->setChecked(position == 0);
        position_centre_radio->setChecked(position == 1);
        position_right_radio->setChecked(position == 2);

        apply_bar_font();
        SmallWindow_height_spin->setValue(height);

        BigWindow_text_label->setText(main_text);
        BigWindow_text_label->adjustSize();
        BigWindow_text_edit->setText(main_text);

        BigWindow_small_text_edit->setText(small_text);

        countdown_sound_days_spin->setValue(countdown_days);
        heartbeat_sound_days_spin->setValue(heartbeat_days);

        fill_language_combo();
        select_configured_language();
        switch_language();

        const QSettings::Status status = settings.status();
        if (status != QSettings::NoError) {
            QMessageBox::critical(nullptr, tr("错误"), tr("配置文件读取失败<br>错误代码：") + QString::number(status),
                                  QMessageBox::Ok, QMessageBox::NoButton);
            write_log(QStringLiteral("ERROR"), QStringLiteral("配置文件读取失败，错误代码：") + QString::number(status));
        } else {
            write_log(QStringLiteral("INFO"), QStringLiteral("配置文件读取成功！"));
        }
        read_timelist();
    }
    if (is_show_BigWindow)
        start_reminder();
}

void Vorlix2::save_config()
{
    QSettings settings(config_file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("is_show_BigWindow"), is_show_BigWindow);
    settings.setValue(QStringLiteral("is_show_SmallWindow"), is_show_SmallWindow);
    settings.setValue(QStringLiteral("SmallWindow_on_top"), SmallWindow_on_top);
    settings.setValue(QStringLiteral("border_radius"), border_radius);
    settings.setValue(QStringLiteral("targetDateTime"), targetDateTime.toString(date_time_format));
    settings.setValue(QStringLiteral("SmallWindow_text"), SmallWindow_text);
    settings.setValue(QStringLiteral("SmallWindow_position"), static_cast<int>(SmallWindow_position));
    settings.setValue(QStringLiteral("SmallWindow_height"), static_cast<int>(SmallWindow_height));
    settings.setValue(QStringLiteral("BigWindow_text"), BigWindow_text);
    settings.setValue(QStringLiteral("BigWindow_small_text"), BigWindow_small_text);
    settings.setValue(QStringLiteral("remaining_days_to_play_countdown_sound"), remaining_days_to_play_countdown_sound);
    settings.setValue(QStringLiteral("remaining_days_to_play_heartbeat_sound"), remaining_days_to_play_heartbeat_sound);
    settings.setValue(QStringLiteral("block_show_times"), static_cast<int>(block_show_times));
    settings.setValue(QStringLiteral("update_interval"), static_cast<int>(update_interval));
    settings.setValue(QStringLiteral("LanguageCodeList"), LanguageCodeList);
    settings.setValue(QStringLiteral("LanguageNameList"), LanguageNameList);
    settings.setValue(QStringLiteral("language"), language);

    // QSaveFile up to at least Qt 6.4 commits even when writing the new file
    // failed at its last flush, so on a full disk QSettings reports success
    // over a file cut short, and the saved options are gone. The file is
    // therefore checked after the sync and, when cut short, put back as it was.
    const QByteArray previous = file_bytes(config_file);
    settings.sync();

    QSettings::Status status = settings.status();
    if (status == QSettings::NoError && !holds_every_key(file_bytes(config_file))) {
        if (!previous.isEmpty()) {
            // In place: the space the old file held is free again after the
            // rename, so its content fits where the new one did not.
            QFile file(config_file);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                file.write(previous);
                file.flush();
            }
        }
        status = QSettings::AccessError;
    }
    if (status != QSettings::NoError) {
        QMessageBox::critical(nullptr, tr("错误"), tr("配置文件写入失败<br>错误代码：") + QString::number(status),
                              QMessageBox::Ok, QMessageBox::NoButton);
        write_log(QStringLiteral("ERROR"), QStringLiteral("配置文件写入失败，错误代码：") + QString::number(status));
    } else {
        write_log(QStringLiteral("INFO"), QStringLiteral("配置文件写入成功！"));
    }
    write_timelist();
}
