// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdown/full_screen_check.h"

FullScreenVerdict full_screen_verdict(const FullScreenWatch &watch, const FullScreenFacts &facts)
{
    if (!facts.shown)
        return FullScreenVerdict::Fine;
    if (facts.minimized)
        return FullScreenVerdict::TakenAway;
    if (!facts.mapped) {
        // Mapped once and unmapped since: withdrawn. Never mapped: the window
        // manager may still be taking it on, until the deadline.
        if (watch.mapped_since_shown || facts.ms_since_shown >= full_screen_map_deadline_ms)
            return FullScreenVerdict::TakenAway;
        return FullScreenVerdict::Waiting;
    }
    if (facts.geometry != watch.wanted && watch.geometry_requests < full_screen_geometry_requests)
        return FullScreenVerdict::AskGeometry;
    return FullScreenVerdict::Fine;
}
