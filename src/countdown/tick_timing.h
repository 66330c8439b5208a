#pragma once

#include <QDateTime>
#include <QList>
#include <QTime>

// When the tick runs and which listed times of day it finds due.

// The longest gap between two ticks, in seconds, whose seconds are all examined.
constexpr int tick_catch_up_seconds = 60;

// Margin of every tick past its wall-clock second, in milliseconds.
constexpr int tick_margin_ms = 4;

// The tick's period in whole seconds for a configured `update_interval` in
// milliseconds: rounded to the nearest second, at least one (the text changes
// once a second, and 0 would spin) and at most sixty (so that the catch-up of
// listed times never gives up between two ticks).
int tick_period_seconds(int update_interval);

// Milliseconds from `now` until the next tick: `period_seconds` wall-clock
// seconds on from the second `now` falls in, plus a small margin so that the
// tick lands just after the boundary. A tick that comes a little early (just
// before a boundary) is thus followed by one just after it.
int next_tick_delay(const QDateTime &now, int period_seconds);

// Whether a listed time of day falls in one of the whole seconds a tick at
// `current` examines: every second after the one `previous` fell in, up to and
// including the current one. The first tick (`previous` invalid), a clock that
// went backwards and a gap of more than a minute examine the current second
// alone, so nothing is replayed after a suspend or a change of the clock.
bool listed_time_due(const QDateTime &previous, const QDateTime &current, const QList<QTime> &times);
