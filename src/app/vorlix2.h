// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QEasingCurve>
#include <QFileDevice>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

#include "countdown/bar_layout.h"
#include "countdown/countdown_texts.h"
#include "countdown/countdowns.h"
#include "countdown/full_screen_check.h"
#include "countdown/reminder_manners.h"
#include "countdown/reminder_window.h"
#include "countdown/tick_timing.h"
#include "countdown/window_state.h"
#include "persistence/countdowns_lines.h"
#include "persistence/kept_line_file.h"
#include "persistence/line_file.h"
#include "persistence/timelist_text.h"
#include "settings/lock_rules.h"
#include "settings/settings_math.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QDateTimeEdit;
class QFileSystemWatcher;
class AboutLine;
class FocusRing;
class QListWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMessageBox;
class QPropertyAnimation;
class QPushButton;
class QRadioButton;
class QScreen;
class QScrollArea;
class QSequentialAnimationGroup;
class QSoundEffect;
class QSpinBox;
class QSystemTrayIcon;
class QTimer;
class QTranslator;
struct BarUnits;
struct CharSpan;
struct ReminderSoundFunctions;
struct PlatformChoice;

// The program's one main object. It is the floating bar itself and owns every
// setting, flag and widget. The first members keep their original order; each
// concern added since has one section further down, which names the file that
// implements it. The member operations live in the source file of their
// subsystem (app/, persistence/, countdown/, settings/). The map, the start and
// the full-screen window's states: docs/architecture.md.
class Vorlix2 : public QWidget
{
    Q_OBJECT

public:
    Vorlix2();
    ~Vorlix2() override;

    // application core (app/)
    void create_tray_menu();
    void connect_handlers();

    // persistence (persistence/)
    void load_config();
    void save_config();
    void read_timelist();
    void write_timelist();
    void write_log(QString level, QString message);
    // An error box (unless `show_box` is false) and the ERROR line in the log.
    void report_failure(const QString &box_text, const QString &log_text, bool show_box = true);
    void show_welcome_page();
    void dismiss_welcome_page();

    // countdown and reminders (countdown/)
    void tick();
    void update_SmallWindow();
    void create_reminder_window();
    void layout_countdown_page(double factor);
    void centre_countdown_page();
    void set_countdown_texts();
    void start_reminder();
    void show_page();
    void after_sweep();
    void flash_blocks(quint16 k);
    void close_reminder();

    // settings and languages (settings/)
    void create_settings_page();
    void apply_settings_metrics(int font_step);
    void layout_settings_page();
    void fill_language_combo();
    void select_configured_language();
    void switch_language();
    void retranslate();

    // settings handlers (settings/settings_handlers.cpp)
    void choose_language();
    void choose_bar_layer();
    void choose_bar_position();
    void close_settings();
    void choose_bar_height();
    void choose_bar_radius();
    void choose_reminder_enabled();
    void choose_bar_enabled();
    void preview_reminder();

    // Floating bar helpers shared by the load and the handlers.
    void apply_bar_layer();
    void apply_bar_radius();
    void apply_bar_font();
    void set_bar_visible(bool visible);
    void enable_reminder_controls(bool enabled);
    void enable_bar_controls(bool enabled);

    // The members of the settings take their defaults from their rows in
    // persistence/config_keys.cpp, first thing in the constructor.
    bool is_show_BigWindow = false;
    bool is_show_SmallWindow = false;
    bool SmallWindow_on_top = false;
    bool settings_open = false;
    bool welcome_open = false;
    int border_radius = 0;
    quint16 SmallWindow_height = 0;
    int remaining_days_to_play_countdown_sound = 0;
    int remaining_days_to_play_heartbeat_sound = 0;
    QFont font;
    QRect screen_rect;
    QDateTime now;
    QDateTime targetDateTime;
    qint64 remaining_seconds = 0;
    quint16 update_interval = 0;
    quint16 block_show_times = 0;
    QString SmallWindow_text;
    QString BigWindow_text;
    QString BigWindow_small_text;
    quint16 SmallWindow_position = 0;
    QString language;
    QTranslator *translator = nullptr;
    QStringList LanguageCodeList;
    QStringList LanguageNameList;
    QList<QTime> timelist;
    QSoundEffect *countdown_sound = nullptr;
    QSoundEffect *heartbeat_sound = nullptr;
    QSystemTrayIcon *tray_icon = nullptr;
    QWidget *BigWindow = nullptr;
    QGroupBox *text_group = nullptr;
    QGroupBox *reminder_group = nullptr;
    QGroupBox *bar_group = nullptr;
    QButtonGroup *layer_buttons = nullptr;
    QButtonGroup *position_buttons = nullptr;
    QLabel *welcome_label = nullptr;
    QLabel *SmallWindow_label = nullptr;
    QLabel *sweep_label = nullptr;
    QLabel *backdrop_label = nullptr;
    QLabel *settings_page = nullptr;
    QLabel *SmallWindow_text_caption = nullptr;
    QLabel *BigWindow_text_caption = nullptr;
    QLabel *BigWindow_small_text_caption = nullptr;
    QLabel *targetDateTime_caption = nullptr;
    QLabel *countdown_page = nullptr;
    QLabel *BigWindow_text_label = nullptr;
    QLabel *remaining_label = nullptr;
    QLabel *days_unit_label = nullptr;
    QLabel *days_label = nullptr;
    QLabel *BigWindow_small_text_label = nullptr;
    QLabel *red_bar = nullptr;
    QLabel *other_countdowns_label = nullptr; // the countdowns after the nearest, on its page
    QList<QLabel *> blocks;
    QLineEdit *SmallWindow_text_edit = nullptr;
    QLineEdit *BigWindow_text_edit = nullptr;
    QLineEdit *BigWindow_small_text_edit = nullptr;
    QDateTimeEdit *targetDateTime_edit = nullptr;
    QComboBox *language_combo = nullptr;
    QSpinBox *countdown_sound_days_spin = nullptr;
    QSpinBox *heartbeat_sound_days_spin = nullptr;
    QSpinBox *block_show_times_spin = nullptr;
    QSpinBox *SmallWindow_height_spin = nullptr;
    QSpinBox *border_radius_spin = nullptr;
    QPushButton *welcome_button = nullptr;
    QPushButton *preview_button = nullptr;
    QPushButton *close_settings_button = nullptr;
    QCheckBox *is_show_BigWindow_check = nullptr;
    QCheckBox *is_show_SmallWindow_check = nullptr;
    QRadioButton *position_left_radio = nullptr;
    QRadioButton *position_centre_radio = nullptr;
    QRadioButton *position_right_radio = nullptr;
    QRadioButton *on_top_radio = nullptr;
    QRadioButton *on_bottom_radio = nullptr;
    QTimer *update_timer = nullptr;
    QPropertyAnimation *sweep_in = nullptr;
    QPropertyAnimation *sweep_out = nullptr;
    QPropertyAnimation *fade_out = nullptr;
    QSequentialAnimationGroup *sweep_sequence = nullptr;

    // --- Added concerns, one section each, with the file that implements it ---

    // The floating bar's repaint cache (countdown/floating_bar.cpp; "The
    // floating bar" in docs/architecture.md): the bar as its last update laid it
    // out, and the seconds' digits laid over it with their pixmaps by place and
    // digit, and each digit's cell by character index (null: not measured yet).
    QString bar_layout_key;
    QString bar_font_key;
    bool bar_digits_tabular = false;
    QRect bar_label_geometry;
    QRect bar_geometry;
    QRect bar_chars_rect(const CharSpan &span, bool padded);
    QList<qreal> bar_prefix_advances;
    void show_bar_digit(int index, int place);
    QList<QLabel *> bar_digit_labels;
    QHash<QString, QPixmap> bar_digit_pixmaps;
    qreal bar_digit_baseline = -1;
    QList<QRect> bar_digit_cells;

    // Loading and saving "config.ini" (persistence/config.cpp). While a load
    // runs, the handlers it sets off save nothing, so the load never writes
    // over a file it has not read yet. A failed save shows its box once, until
    // a save succeeds again; the log takes every failure. When the first
    // start's save found that this folder keeps no "config.ini", the program
    // runs on what it holds in memory, and a load finding no file takes those
    // values instead of greeting again.
    bool config_loading = false;
    bool save_failure_shown = false;
    bool settings_in_memory_only = false;

    // The time list on disk (persistence/timelist.cpp; the keeping of its
    // bytes, persistence/line_file.h). Every line of "timelist" as last read
    // or written, parallel to `timelist`, so that a line that is no time is
    // written back as it was; the file's bytes, encoding and its size and
    // times then, to tell a change on disk from a touch.
    // The file is kept (watched, read again, edited in order) by
    // timelist_keeper (persistence/kept_line_file.h).
    LineFile timelist_file{QStringLiteral("timelist"), is_time_line};
    KeptLineFile *timelist_keeper = nullptr;
    void create_timelist_keeper();
    KeptFileOwner kept_file_owner(); // the boxes, log and clock every keeper reports through
    void take_timelist_lines(bool changed_on_disk);
    // Shared by "timelist" and "config.ini": `settled` runs once `file` (or
    // the folder, for a rename over it) has been still for `settle_ms`.
    void watch_file(QFileSystemWatcher *&watcher, QTimer *&settle, const QString &file, int settle_ms,
                    void (Vorlix2::*settled)());

    // The welcome page of the first start (countdown/welcome_page.cpp). After
    // it, the settings page opens with the keyboard in the target date's field.
    void create_welcome_page();
    void layout_welcome_page();
    void open_welcome_page();
    bool focus_target_field = false;

    // The tray: its menu's actions, the tooltip with the time left, the menu on
    // the bar where no tray exists (app/tray.cpp).
    QAction *settings_action = nullptr;
    QAction *refresh_action = nullptr;
    QAction *autostart_action = nullptr;
    QAction *quit_action = nullptr;
    void update_tray_tooltip();
    void report_tray_availability();
    void show_bar_menu(const QPoint &pos);
    QString tray_tooltip;
    bool tray_tooltip_valid = false;

    // Start at login, the tray's "开机启动" (app/autostart.cpp). An install
    // for all users starts the program at everyone's login from the Startup
    // folder of all users, which only the administrator changes: the row
    // then shows its mark and cannot be chosen.
    bool autostart_enabled();
    bool autostart_for_all_users();
    void set_autostart(bool enabled);
    void update_autostart_action();

    // Following the primary screen (app/screen.cpp).
    void watch_primary_screen(QScreen *screen);
    void apply_screen_rect(const QRect &rect);
    QMetaObject::Connection primary_screen_connection;

    // The tick (countdown/tick.cpp): its period in whole seconds, fixed at
    // start-up, and the time of the previous tick, which bounds the seconds a
    // tick examines for listed times; the stretches since then while BigWindow
    // was up, whose seconds are skipped however long the tick; the listed
    // times of each day that have rung, so that none rings twice when the
    // clock goes back.
    int tick_period = 1;
    QDateTime previous_tick;
    QDateTime window_up_since; // invalid: BigWindow is not up
    QList<ClockSpan> window_up_spans;
    RungTimes rung_times;
    void tick_window_event(QObject *watched, QEvent *event);

    // The reminder window made ready at start-up for a quick first frame
    // (countdown/reminder_window.cpp).
    void prepare_reminder_window();

    // The full-screen window's life (countdown/reminder_sequence.cpp; its
    // transition table is countdown/window_state.h, told in "The full-screen
    // window's states" of docs/architecture.md). Sounds go through play_sound
    // and stop_sound when they are set (tests record them there).
    WindowState window_state = WindowState::Hidden;
    QTimer *step_timer = nullptr;
    quint16 flash_number = 0;
    bool blocks_lit = false;
    std::function<void(QSoundEffect *)> play_sound;
    std::function<void(QSoundEffect *)> stop_sound;
    bool reminder_due = false;
    QPushButton *dismiss_button = nullptr;
    void open_settings();
    WindowConditions window_conditions() const;
    void begin_sweep();
    void start_fade();
    void step_elapsed();
    void play_effect(QSoundEffect *effect);
    void stop_effects();
    void show_blocks(bool visible);
    void show_BigWindow_passive();
    void activate_page(QWidget *focus);
    void create_dismiss_button();
    void dismiss_reminder();
    void fade_window(int duration_ms, QEasingCurve::Type curve);
    void set_BigWindow_takes_keyboard(bool takes);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void handle_close_request();
    void release_keyboard();
    void freeze_old_page();
    void release_welcome_focus();

    // Reminders with manners (countdown/held_reminder.cpp; the decisions are
    // countdown/reminder_manners.h): held over another program's full screen
    // with hold_in_fullscreen, none while "暂停提醒" keeps them quiet until
    // quiet_until (in memory only). The clocks and the full-screen check
    // (app/fullscreen_watch.cpp) are seams for the tests.
    bool hold_in_fullscreen = false;
    QCheckBox *hold_in_fullscreen_check = nullptr;
    QDateTime held_reminder_due; // invalid: none held
    QDateTime quiet_until;       // invalid: not quiet
    std::function<bool()> full_screen_detector;
    std::function<QDateTime()> wall_clock;
    std::function<qint64()> monotonic_clock;
    int dismiss_guard_ms = dismiss_guard_start_ms();
    qint64 countdown_page_shown_ms = 0;
    QMenu *quiet_menu = nullptr;
    QAction *quiet_until_action = nullptr;
    QAction *quiet_half_hour_action = nullptr;
    QAction *quiet_hour_action = nullptr;
    QAction *quiet_tomorrow_action = nullptr;
    QAction *resume_action = nullptr;
    QDateTime current_date_time() const;
    qint64 monotonic_ms() const;
    bool full_screen_work() const;
    void offer_reminder();
    void settle_held_reminder();
    void quiet_reminders(QuietSpan span);
    void resume_reminders();
    void update_quiet_menu();
    QString quiet_until_text() const;
    QString reminder_status_text() const;
    // The reminder times on the settings page (settings/timelist_editor.cpp).
    // The list shows the times of "timelist" as last read or written; every
    // edit goes to the file at once, and the list follows only what reached
    // it. The label says when the next reminder of today comes.
    QGroupBox *times_group = nullptr;
    QListWidget *timelist_list = nullptr;
    QLineEdit *time_edit = nullptr;
    QPushButton *add_time_button = nullptr;
    QPushButton *change_time_button = nullptr;
    QPushButton *remove_time_button = nullptr;
    QLabel *next_reminder_label = nullptr;
    void create_timelist_editor();
    void layout_timelist_editor();
    void refresh_timelist_editor();
    void update_next_reminder_label();
    void add_listed_time();
    void change_listed_time();
    void remove_listed_time();
    void keep_keyboard_in_list(bool keyboard_here);
    void select_listed_time(QTime time);
    QTime selected_listed_time() const;
    QTime entered_time();
    bool timelist_editor_event(QObject *watched, QEvent *event);
    void edit_timelist(const std::function<QList<FileLine>(const QList<FileLine> &)> &edit,
                       const std::function<void(bool)> &after = {});

    // The reminder sounds' volume (settings/sound_controls.cpp): both sounds
    // play at sound_volume percent, or not at all while muted; the blocks
    // flash either way. The test button plays the countdown sound once.
    int sound_volume = 0;
    bool sound_muted = false;
    QSpinBox *sound_volume_spin = nullptr;
    QCheckBox *sound_muted_check = nullptr;
    QPushButton *test_sound_button = nullptr;
    void create_sound_controls();
    void apply_sound_volume();
    void choose_sound_volume();
    void choose_sound_muted();
    void play_test_sound();

    // The reminder on every screen (countdown/reminder_screens.cpp; the
    // windows' pieces are countdown/reminder_window.h). With
    // reminder_all_screens set, each other screen gets a companion window
    // while a reminder is up, mirroring BigWindow, which alone keeps the state,
    // the timers, the animations and the sounds.
    bool reminder_all_screens = false;
    QCheckBox *reminder_all_screens_check = nullptr;
    QList<ScreenCompanion> companions;
    bool companions_up = false;
    CountdownPageWidgets countdown_page_widgets() const;
    void watch_screens();
    QList<QWidget *> mirrored_pieces() const;
    void choose_reminder_all_screens();
    bool reminder_on_other_screens() const;
    bool covers_primary(const QScreen *screen) const;
    void sync_companions();
    void gather_companions();
    ScreenCompanion make_companion(QScreen *screen);
    void drop_companion(int index);
    void screen_removed(QScreen *screen);
    void mirror_on(ScreenCompanion &companion);
    bool companion_event(QObject *watched, QEvent *event);

    // The floating bar's screen (countdown/bar_screen.cpp; its list on the
    // settings page is settings/screen_controls.cpp, with the check box of the
    // reminder on every screen). SmallWindow_screen names the chosen screen
    // as the system names it (QScreen::name); empty, or while that screen is
    // not connected, the bar lies on the primary screen. The name is kept, so
    // the bar goes back when the screen comes back.
    QString SmallWindow_screen;
    QLabel *SmallWindow_screen_caption = nullptr;
    QComboBox *SmallWindow_screen_combo = nullptr;
    QList<ScreenPlace> screen_places() const;
    QRect bar_screen() const;
    void follow_screens_for_bar();
    void place_bar_again();
    void create_screen_controls();
    void fill_bar_screen_combo();
    void choose_bar_screen();

    // Full-screen windows as the window manager has them
    // (countdown/full_screen_window.cpp; the verdicts are
    // countdown/full_screen_check.h; the X11 requests app/x11_requests.h).
    // Each is prepared once per screen: its geometry, the full-screen state
    // on X11, and a native window that takes no keyboard from its first map
    // on. What the X server says (mapped or not, minimized, the place and
    // size the window manager gave) is looked at full_screen_settle_ms after
    // it last changed: a window the window manager took away ends what it
    // showed, and a window put elsewhere is asked for its screen again. The
    // keyboard a page took goes back to the window that had it before.
    QHash<QWidget *, FullScreenWatch> full_screen_watches;
    QTimer *full_screen_check_timer = nullptr;
    int full_screen_settle_ms = 500;
    quint32 keyboard_owner_before = 0;
    void prepare_full_screen_window(QWidget *window, const QRect &rect);
    void show_full_screen_window(QWidget *window);
    void full_screen_window_event(QObject *watched, QEvent *event);
    void check_full_screen_windows();
    void full_screen_window_taken_away(QWidget *window);
    void put_away_BigWindow();
    void remember_keyboard_owner();
    void hand_keyboard_back();
    void keep_keyboard_where_it_was(QWidget *window, FullScreenWatch &watch, bool settled);

    // The floating bar and the window manager (countdown/floating_bar.cpp):
    // it asks to be left out of task bars, pagers and window switchers at
    // every map, refuses the window manager's close (a close the program
    // makes itself goes through), and comes up at start only when it is
    // enabled and no welcome page is up.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void show_bar_at_start();

    // A held reminder's loose ends (countdown/held_reminder.cpp): the one
    // reminder that comes answers a held one too, and what a held reminder
    // waits for is named: the settings page (or the welcome page leading
    // there) while it is up, otherwise another program's full screen.
    bool held_for_settings_page = false;
    void end_answered_held_reminder();

    // Quitting (app/tray.cpp): the tray's "退出" ends the event loop at once,
    // whatever the windows show; no page's way out runs first, and from then
    // on the full-screen window refuses no close.
    bool quitting = false;
    void quit_program();

    // What the user wrote is never written over (persistence/config.cpp,
    // persistence/timelist.cpp, settings/timelist_editor.cpp). A file that
    // exists and could not be read is not written in this run until a read
    // succeeds (Refresh, the watcher, the next start); its saves and edits
    // fail as writes do. A file changed on disk since the program last read
    // or wrote it is read again before the program writes it, once it has
    // been still for the watcher's settle time: "config.ini" key by key,
    // keeping what the user just changed on the page (config_base holds each
    // key's stored form as last read or written); "timelist" whole, the edit
    // then made on what the other program finished writing. "timelist" is
    // written back in the encoding it was read in.
    void show_times_in_memory();
    QString config_stamp;
    QByteArray config_bytes;
    QHash<QString, QVariant> config_base;
    bool config_unreadable = false;
    bool config_save_pending = false;
    QFileSystemWatcher *config_watcher = nullptr;
    QTimer *config_settle = nullptr;
    enum class ConfigRead { Load, Merge };
    void read_config(ConfigRead how);
    QString config_file_stamp() const;
    bool config_changed_on_disk();
    bool config_settling() const;
    void watch_config();
    void config_settled();
    void write_config();
    void remember_config_as_written(const QByteArray &bytes);

    // A configured language whose translation file is missing keeps its code
    // in "config.ini" while the interface shows zh-CN (settings/languages.cpp).
    QString language_kept;
    void keep_language_without_file(bool report);

    // Another start in this working folder asked for the settings page
    // (app/single_instance.cpp; main.cpp lets one copy run per folder).
    void show_settings_for_another_start();

    // Screen readers and the keyboard (app/accessibility.cpp; every control's
    // accessible name and description is set with its texts in
    // settings/interface_texts.cpp; what they hear: docs/user-guide.md). On
    // Linux a screen reader names a chooser by its caption, so the language
    // chooser has one that only screen readers meet.
    QLabel *language_caption = nullptr;
    FocusRing *focus_ring = nullptr;
    void create_focus_ring();
    void follow_focus(QWidget *old, QWidget *now);
    void update_bar_accessible_name(int shown);
    void announce_reminder();
    void let_return_press_buttons(QWidget *page);
    void order_settings_tab_chain();

    // Start-up in two steps (app/start_up.cpp; "The start, in two steps" in
    // docs/architecture.md): the tray icon and the two sounds follow the bar's
    // first frame, or start_up_deadline a second after the start. Tests call
    // finish_start_up() where they need the icon or the sounds at once.
    QMenu *tray_menu = nullptr;
    bool start_up_finished = false;
    bool start_up_queued = false;
    bool tray_report_due = false;
    QTimer *start_up_deadline = nullptr;
    void finish_start_up();
    void queue_finish_start_up();
    bool start_up_event(QObject *watched, QEvent *event);
    void create_sounds();
    void show_tray_icon();
    void begin_start_up_second_step();
    // The sounds' functions once loaded (countdown/reminder_sounds.h);
    // missing: they could not be, and reminders come without sound.
    const ReminderSoundFunctions *sound_functions = nullptr;
    bool sounds_missing = false;

    // Pages that fit their screen at the user's scale.
    //
    // The settings page (settings/settings_page.cpp) is built the first time
    // it is wanted, by ensure_settings_page, not at start: until then the
    // members alone hold the settings, and a load, a language switch or a
    // screen change leaves the page be. Built, its controls show the members
    // (show_settings_values, their signals held) and change them through
    // their handlers. The page is an ordered list of parts, each in a
    // column (settings_parts): add_settings_part is the one call that adds
    // a group. layout_settings_page flows the parts into two columns or one
    // at the page's fonts, at smaller ones where neither fits, and into a
    // scroll area where even the smallest do not fit.
    QScrollArea *settings_scroll = nullptr;
    QWidget *settings_content = nullptr;
    QList<SettingsPagePart> settings_parts;
    int settings_columns = 0;   // of the last layout: 1 or 2
    int settings_font_step = 0; // of the last layout: 0 the largest fonts
    void ensure_settings_page();
    void add_settings_part(QWidget *part, SettingsColumn column, Qt::Alignment alignment = {});
    void show_settings_values();
    void apply_loaded_settings(bool bar_was_enabled);
    void retranslate_settings_page();
    void arrange_settings_parts(int columns, int gap);
    QSize settings_available_size() const;
    void keep_focus_in_view(QWidget *old, QWidget *now);

    // The language chooser's entries and its choice, kept whether or not the
    // page is built (settings/languages.cpp): names are only ever added, and
    // the first one offered is the choice until another is made.
    QStringList language_choices;
    QString language_choice;
    void choose_language_entry(const QString &name);
    void show_language_choices();

    // The floating bar's bounds (countdown/floating_bar.cpp): its height
    // lies between a legible minimum and a quarter of its screen's height,
    // the corner radius between 0 and half the height, whatever the file
    // holds; the members keep what the user set. The lead text is shortened
    // first (bar_lead_shown) when the bar would be wider than its screen,
    // and the font where even the time alone would be.
    int bar_min_height() const;
    int bar_max_height() const;
    int bar_height() const;
    int bar_radius() const;
    void apply_bar_height();
    void update_bar_size_ranges();
    void follow_reminder_all_screens();
    QString bar_lead_shown;
    int bar_font_size_shown = 0;

    // The platform at start (app/platform.cpp; the choice is
    // app/platform_choice.h, made by main.cpp before the application object):
    // one log line says which platform the program runs on, and under
    // Wayland one line each says what it cannot have there.
    void report_platform(const PlatformChoice &choice);

    // Message boxes (app/message_box.cpp; report_failure shows them). Every
    // box the program shows goes through show_message_box: it stays above the
    // program's own windows, the full-screen window included, also when that
    // window comes up while the box waits. While a box waits for its answer
    // a request for the settings page (the tray, another start) brings the
    // box to the front and the page follows once the last box is answered,
    // so that no page lies over a box that holds its input.
    QList<QMessageBox *> open_boxes;
    bool settings_after_boxes = false;
    void show_message_box(const QString &title, const QString &text);
    bool hold_settings_for_open_box();

    // A start whose single-copy guard could not be had says so
    // (app/single_instance.cpp): the box and the ERROR line with the code of
    // SingleInstance::Trouble.
    void report_unguarded_start(int code);

    // The About line at the foot of the settings page (settings/about_line.cpp):
    // name, version, license, and the working folder, which a click opens; a
    // folder the desktop could not open is reported.
    AboutLine *about_line = nullptr;
    void create_about_line();
    void report_folder_not_opened(const QString &folder);

    // The table of settings (persistence/config_keys.cpp): every row names its
    // key, stored form, default, check, member and control; the load, the
    // save, the merge of a hand edit and the tests walk it. Keys whose value a
    // source other than "config.ini" gives (an administrator's policy) are
    // config_keys_held_elsewhere: the file's value is not read into them, a
    // save never writes them, and their controls stay locked. What a load
    // shows and applies of a row's value beyond its control
    // (settings/settings_handlers.cpp):
    QStringList config_keys_held_elsewhere;
    void take_config_defaults();
    void lock_held_controls();
    void reminder_enabled_loaded();
    void bar_enabled_loaded();
    void show_bar_layer();
    void show_bar_radius();
    void show_bar_position();
    void reminder_text_loaded();

    // The countdowns (countdown/countdowns_shown.cpp; the model is
    // countdown/countdowns.h, what they say countdown/countdown_texts.h). The
    // first is the one "config.ini" holds (targetDateTime and the three
    // texts); the others are the lines of the file "countdowns"
    // (persistence/countdowns_file.cpp), kept as the time list is. What
    // shows is scheduled: the tick compares the clock with the schedule's
    // next change and makes it again only when that comes (or the clock goes
    // back, or the list changes), so that a tick costs the same with twenty
    // countdowns as with one. shown_countdowns holds the first as it is and
    // the file's with the texts they lack naming their dates.
    LineFile countdowns_file{QStringLiteral("countdowns"), is_countdown_line};
    KeptLineFile *countdowns_keeper = nullptr;
    LineTextCodec countdowns_codec = system_line_text_codec();
    QList<Countdown> file_countdowns;
    QList<Countdown> shown_countdowns;
    CountdownSchedule countdown_schedule;
    CountdownWords countdown_texts;
    void create_countdowns_keeper();
    void read_countdowns();
    void take_countdowns_lines(bool changed_on_disk);
    void edit_countdowns(const std::function<QList<FileLine>(const QList<FileLine> &)> &edit,
                         const std::function<void(bool)> &after);
    void add_countdown(const Countdown &countdown, const std::function<void(bool)> &after = {});
    void change_countdown(const Countdown &from, const Countdown &to, const std::function<void(bool)> &after = {});
    void remove_countdown(const Countdown &countdown, const std::function<void(bool)> &after = {});
    Countdown first_countdown() const;
    void countdowns_changed();
    void countdown_language_changed();
    void follow_countdowns();
    int nearest_countdown() const; // an index into shown_countdowns; -1: none left
    int bar_countdown() const;     // the one the bar shows now; -1: none left
    std::optional<int> alert_days() const;
    DayCount chosen_day_count() const;
    QDateTime tray_tooltip_until;
    // The keys of the countdowns' choices: the bar shows each countdown in
    // turn; how the days are counted (DayCount's stored forms); the bar shows
    // the days alone.
    bool SmallWindow_rotate = false;
    int day_count = 0;
    bool SmallWindow_days_only = false;

    // The countdowns on the settings page (settings/countdowns_editor.cpp):
    // the list of every countdown (listed_countdowns, as it was filled), the
    // fields of the chosen one, the buttons, and the choices' controls. Every
    // edit of the file goes to it at once; the first countdown's go to
    // "config.ini", whose fields in "文本和时间" follow.
    QGroupBox *countdowns_group = nullptr;
    QListWidget *countdowns_list = nullptr;
    QWidget *countdowns_list_viewport = nullptr;
    QLabel *countdown_target_caption = nullptr;
    QDateTimeEdit *countdown_target_edit = nullptr;
    QLabel *countdown_bar_text_caption = nullptr;
    QLineEdit *countdown_bar_text_edit = nullptr;
    QLabel *countdown_reminder_text_caption = nullptr;
    QLineEdit *countdown_reminder_text_edit = nullptr;
    QLabel *countdown_small_text_caption = nullptr;
    QLineEdit *countdown_small_text_edit = nullptr;
    QPushButton *add_countdown_button = nullptr;
    QPushButton *change_countdown_button = nullptr;
    QPushButton *remove_countdown_button = nullptr;
    QLabel *day_count_caption = nullptr;
    QComboBox *day_count_combo = nullptr;
    QCheckBox *SmallWindow_rotate_check = nullptr;
    QCheckBox *SmallWindow_days_only_check = nullptr;
    QList<Countdown> listed_countdowns;
    void create_countdowns_editor();
    void retranslate_countdowns_editor();
    void layout_countdowns_editor();
    void refresh_countdowns_editor();
    void fit_countdown_rows();
    void enable_countdown_buttons();
    QString first_countdown_kept_text() const;
    int chosen_countdown() const;
    void show_chosen_countdown();
    Countdown entered_countdown() const;
    void select_countdown(const Countdown &countdown, bool first);
    void add_listed_countdown();
    void change_listed_countdown();
    void remove_listed_countdown();
    bool countdowns_editor_event(QObject *watched, QEvent *event);
    void keep_keyboard_in_countdowns(bool keyboard_here);
    void show_day_count();
    void choose_day_count(int index);
    void show_days_only();
    void choose_days_only(bool checked);

    // The first start's language and texts (persistence/first_run_load.cpp,
    // persistence/first_run_language.h): the shipped translation of the
    // system's locale, and the default texts of the bar and the reminder in
    // it.
    void take_language_default_texts();

    // The teacher's lock (app/lock.cpp; its decisions are
    // settings/lock_rules.h, the password's hash settings/lock_hash.h).
    // settings_password holds the hash's stored form, empty for no lock.
    // While it is set, the actions of lock_verdict ask for the password in
    // lock_dialog, one dialog at a time above every window of the program,
    // the full-screen one included; the latest action asked for is the one a
    // right password runs. Wrong tries in a row (password_tries, on the
    // monotonic clock) slow the next try and are logged, never what was
    // typed. The administrator may forbid "退出" (quit_allowed) and close the
    // settings page to users (settings_page_open).
    QString settings_password;
    bool quit_allowed = false; // both from administrator_key_table(): true
    bool settings_page_open = false;
    PasswordTries password_tries;
    QDialog *lock_dialog = nullptr;
    QLabel *lock_prompt_label = nullptr;
    QLabel *lock_password_caption = nullptr;
    QLineEdit *lock_password_edit = nullptr;
    QLabel *lock_status_label = nullptr;
    QPushButton *lock_ok_button = nullptr;
    QPushButton *lock_cancel_button = nullptr;
    QTimer *lock_wait_timer = nullptr;
    LockedAction lock_action = LockedAction::OpenSettings;
    std::function<void()> lock_run;
    quint32 lock_keyboard_owner_before = 0;
    QPointer<QWidget> lock_window_before;
    LockConditions lock_conditions() const;
    void run_locked(LockedAction action, std::function<void()> run);
    void request_settings_page();
    void create_lock_dialog();
    void show_lock_dialog();
    void update_lock_dialog();
    void refresh_lock_dialog();
    void try_lock_password();
    void lock_dialog_closed();
    void update_locked_actions();
    void settings_password_loaded();
    QString broken_password_logged; // the damaged value last logged
    // Its group on the settings page (settings/lock_controls.cpp).
    QGroupBox *lock_group = nullptr;
    QLabel *lock_state_label = nullptr;
    QLabel *new_password_caption = nullptr;
    QLineEdit *new_password_edit = nullptr;
    QLabel *repeat_password_caption = nullptr;
    QLineEdit *repeat_password_edit = nullptr;
    QPushButton *set_password_button = nullptr;
    QPushButton *remove_password_button = nullptr;
    void create_lock_controls(QWidget *parent);
    void retranslate_lock_controls();
    void layout_lock_controls();
    void show_lock_controls(const QString &message = QString());
    void clear_lock_controls();
    void set_settings_password();
    void remove_settings_password();

    // The administrator's settings (persistence/policy.cpp; their sources are
    // persistence/policy_source.h, their checks persistence/policy_check.h).
    // Read at every load, before "config.ini": each value an administrator
    // set goes into its member, and its key into config_keys_held_elsewhere,
    // so that the file's value is neither read into the member nor written
    // over; its controls stay disabled and say "由管理员设置". The reminder
    // times likewise (timelist_held: "timelist" is then neither read nor
    // written), and the countdowns after the first (countdowns_held: the file
    // "countdowns" is then neither read, written nor made). A key no longer
    // set takes its default before the file is read. The log names the keys
    // at the first load that finds any, and again when they change.
    bool timelist_held = false;
    QList<QTime> policy_timelist;
    bool countdowns_held = false;
    QList<Countdown> policy_countdown_list;
    QStringList policy_keys_logged;
    QHash<QWidget *, QPair<QString, QString>> held_marks; // control: its own description, the one set
    void apply_policy();
    QList<QWidget *> held_controls(const QString &key) const;
    void mark_held_controls();
};
